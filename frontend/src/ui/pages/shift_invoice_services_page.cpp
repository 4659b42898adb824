// The shift's invoice pages bound to the application: the shift store, the server's
// invoices and day summary, the reprint of an invoice, and the upload queue.
#include "application/app_env.hpp"
#include "application/invoice_print_service.hpp"
#include "application/sync_service.hpp"
#include "infrastructure/api/invoices_api.hpp"
#include "ui/pages/shift_invoice_services.hpp"

namespace quillmark_ui::ui::pages {

using application::sync_service::SyncService;

ShiftInvoiceServices page_shift_invoice_services() {
    auto env = application::app_env::expect_app_env();
    return ShiftInvoiceServices{
        [env] { return env.shift_store->get_active(); },
        [env](core::Uuid id) { return infrastructure::api::invoices_api::fetch_shift_invoices(env.api, id); },
        [env](core::Uuid shift_id, ShiftInvoiceServices::Invoice inv) {
            return application::invoice_print_service::show_receipt_for_invoice(
                env, inv.sales_invoice_id, shift_id, inv.customer_name, inv.invoice_number, inv.total,
                inv.payment_method);
        },
        [env](core::Uuid id) { return SyncService::list_queue_for_shift(env, id); },
        [env] { return SyncService::refresh_status(env); },
        [env](core::Uuid id) { return SyncService::retry_one(env, id); },
        [env] { return infrastructure::api::invoices_api::fetch_daily_summary(env.api, std::nullopt); },
    };
}

}  // namespace quillmark_ui::ui::pages
