// The close-of-day page bound to the application: the local stores, the server's report,
// the shift's expenses and receipts, its cash balance, the close and the upload service.
#include "application/app_env.hpp"
#include "application/expense_service.hpp"
#include "application/receipt_service.hpp"
#include "application/shift_service.hpp"
#include "application/sync_service.hpp"
#include "ui/pages/shift_report_services.hpp"

namespace quillmark_ui::ui::pages {

// Builds the bundle by position: the lambdas must stay in the order of the fields of
// ShiftReportServices. Two lambdas of the same shape swapped by mistake could still compile and
// answer for each other.
ShiftReportServices page_shift_report_services() {
    // The environment is looked up once, here, and each lambda keeps its own copy, so the
    // callbacks still work after this function has returned and do no lookup when called.
    auto env = application::app_env::expect_app_env();
    return ShiftReportServices{
        [env] { return env.shift_store->get_active(); },
        [env](core::Uuid id) { return env.sale_store->list_by_shift(id); },
        [env] { return env.sale_store->count_status(); },
        [env](core::Uuid id) {
            return infrastructure::api::shift_report_api::fetch_shift_report(env.api, id);
        },
        [env](core::Uuid id) {
            return application::expense_service::ExpenseService::list_for_shift(env, id);
        },
        [env](core::Uuid id) {
            return application::receipt_service::ReceiptService::list_for_shift(env, id);
        },
        [env](ShiftReportServices::Shift shift) {
            return application::shift_cash_balance::compute_shift_cash_balance(env, shift);
        },
        [env](core::Uuid id, core::Decimal counted, std::optional<std::string> notes) {
            // The notes arrive by value, so they can be moved on to the close without touching the
            // caller's text; an absent note travels as an empty optional.
            return application::shift_service::ShiftService::close_shift_with_voucher(env, id, counted,
                                                                                      std::move(notes));
        },
        [env] { return application::sync_service::SyncService::try_flush_one(env); },
    };
}

}  // namespace quillmark_ui::ui::pages
