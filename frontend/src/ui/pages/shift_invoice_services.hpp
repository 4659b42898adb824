// shift_invoice_services: what the shift's invoice pages (sales, invoices) ask of the rest of
// the program, gathered so their rules are tested with fakes; `page_shift_invoice_services`
// binds the real ones.
#pragma once

#include <optional>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/invoice.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::pages {

struct ShiftInvoiceServices {
    template <class T>
    using Call = infrastructure::Task<core::Result<T>>;
    using Invoice = domain::invoice::ShiftInvoiceSummary;

    toolkit::Fn<Call<std::optional<infrastructure::storage::shift_store::ShiftLocal>>()> get_active_shift;
    toolkit::Fn<Call<std::vector<Invoice>>(core::Uuid shift_id)> fetch_invoices;
    // reprint: the invoice's receipt into the receipt dialog.
    toolkit::Fn<Call<void>(core::Uuid shift_id, Invoice invoice)> reprint;
    // The queued sales of the shift and their retry (the sales page).
    toolkit::Fn<Call<std::vector<infrastructure::storage::sale_store::OfflineSale>>(core::Uuid shift_id)>
        list_queue;
    toolkit::Fn<infrastructure::Task<void>()> refresh_status;
    toolkit::Fn<Call<void>(core::Uuid local_id)> retry_one;
    // fetch_daily_summary: today's summary of sales.
    toolkit::Fn<Call<domain::invoice::DailySummary>()> fetch_daily_summary;
};

// reprint_under_open_shift: the invoice reprinted under the open shift's id (the nil id when
// there is none or it cannot be read); what the reprint answers is not shown by the pages.
infrastructure::Task<void> reprint_under_open_shift(ShiftInvoiceServices services,
                                                    domain::invoice::ShiftInvoiceSummary invoice);

// page_shift_invoice_services: the pages' services over the application's environment.
ShiftInvoiceServices page_shift_invoice_services();

}  // namespace quillmark_ui::ui::pages
