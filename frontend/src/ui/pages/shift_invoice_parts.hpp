// shift_invoice_parts: what the shift's sales and invoices pages share: the invoice table's
// frame, the load of the open shift's invoices, the reprint with its busy row and the
// error banner.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/uuid.hpp"
#include "domain/invoice.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/pages/shift_invoice_services.hpp"

namespace quillmark_ui::ui::pages::shift_invoice_parts {

using domain::invoice::ShiftInvoiceSummary;

inline constexpr const char* outline_button =
    "rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm font-medium text-slate-700 "
    "hover:bg-slate-50 "
    "disabled:opacity-50";

// load_shift_invoices: the open shift's invoices into `invoices`, else the error text
// ("No hay turno activo." without one); `loading` drops when done. Nothing is set once
// `alive` is false.
infrastructure::Task<void> load_shift_invoices(
    ShiftInvoiceServices services, std::shared_ptr<bool> alive,
    toolkit::reactive::Signal<std::vector<ShiftInvoiceSummary>> invoices,
    toolkit::reactive::Signal<bool> loading, toolkit::reactive::Signal<std::optional<std::string>> error);

// reprinter: reprints an invoice under the open shift, its id in `printing` meanwhile.
toolkit::Fn<void(ShiftInvoiceSummary)> reprinter(
    ShiftInvoiceServices services, std::shared_ptr<bool> alive,
    toolkit::reactive::Signal<std::optional<core::Uuid>> printing);

// error_banner: the text in a red box while set.
toolkit::dom::Node error_banner(toolkit::reactive::Signal<std::optional<std::string>> error);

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
    toolkit::reactive::Signal<bool> loading;
};

// InvoiceTable: the table in its card, "Cargando facturas…" while loading, else the empty
// text or one row per invoice.
toolkit::dom::Node InvoiceTable(InvoiceTableProps props);

}  // namespace quillmark_ui::ui::pages::shift_invoice_parts
