// shift_invoice_parts: what the shift's sales and invoices pages share: the invoice table's
// frame, the read of the open shift's invoices and the reprint under the open shift.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "application/shift_invoices.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/invoice.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::pages::shift_invoice_parts {

using application::shift_invoices::ShiftInvoices;
using domain::invoice::ShiftInvoiceSummary;
// InvoicesRead: the open shift's invoices, or the text that says why they are missing.
using InvoicesRead = core::TextResult<std::vector<ShiftInvoiceSummary>>;

// read_shift_invoices: the open shift's invoices, else "No hay turno activo." without one
// or the reason they could not be read.
toolkit::async::Task<InvoicesRead> read_shift_invoices(std::shared_ptr<ShiftInvoices> service);

// reprint_under_open_shift: the invoice reprinted under the open shift's id (the nil id when
// there is none or it cannot be read); what the reprint answers is not shown by the pages.
toolkit::async::Task<core::Result<void>> reprint_under_open_shift(std::shared_ptr<ShiftInvoices> service,
                                                                  ShiftInvoiceSummary invoice);

// heading: a left-aligned column title.
toolkit::dom::Node heading(const char* text);

struct InvoiceTableProps {
    const char* table_class;  // the table's own classes (its minimum width)
    std::vector<toolkit::dom::Node> head_cells;
    const char* colspan;
    const char* empty_text;
    toolkit::Fn<std::vector<ShiftInvoiceSummary>()> invoices;
    toolkit::Fn<std::string(const ShiftInvoiceSummary&)> key_of;
    toolkit::Fn<toolkit::dom::Node(const ShiftInvoiceSummary&)> row;
    toolkit::Fn<bool()> loading;
};

// InvoiceTable: the table in its card, "Cargando facturas…" while loading, else the empty
// text or one row per invoice.
toolkit::dom::Node InvoiceTable(InvoiceTableProps props);

}  // namespace quillmark_ui::ui::pages::shift_invoice_parts
