// The cash receipts page bound to the application: the shift store, the receipt and
// customer services, the invoice lookup and the voucher print.
#include "application/app_env.hpp"
#include "application/customer_service.hpp"
#include "application/receipt_service.hpp"
#include "application/voucher_print_service.hpp"
#include "infrastructure/api/invoices_api.hpp"
#include "ui/pages/receipts_page.hpp"

namespace quillmark_ui::ui::components::pos::add_receipt_modal {

// The services are given by position, so the order of the lambdas must match the order of the
// members of ReceiptDialogServices.
ReceiptDialogServices page_receipt_dialog_services() {
    using application::customer_service::CustomerService;
    using application::receipt_service::ReceiptService;
    // Fetched once, while the table is built. Each lambda then keeps its own copy of `env`, so a
    // later call needs no lookup.
    auto env = application::app_env::expect_app_env();
    return ReceiptDialogServices{
        [env](Uuid id) { return ReceiptService::pending_invoices(env, id); },
        [env](ReceiptInput in) { return ReceiptService::create(env, std::move(in)); },
        [env](Uuid id, ReceiptInput in, bool old_voided) {
            return ReceiptService::correct(env, id, std::move(in), old_voided);
        },
        [env](std::shared_ptr<DebouncedSearch> search, std::string query) {
            // The DebouncedSearch comes from the caller and is only passed through, so this table
            // holds no state of a running search.
            return CustomerService::search_debounced(std::move(search), env, std::move(query));
        },
        [env](std::string number) {
            return infrastructure::api::invoices_api::fetch_invoice_by_number(env.api, std::move(number));
        },
    };
}

}  // namespace quillmark_ui::ui::components::pos::add_receipt_modal

namespace quillmark_ui::ui::pages {

ReceiptsServices page_receipts_services() {
    using application::receipt_service::ReceiptService;
    // The dialog services built below make their own lookup, so this function has to run where
    // expect_app_env can answer.
    auto env = application::app_env::expect_app_env();
    return ReceiptsServices{
        [env] { return env.shift_store->get_active(); },
        [env](core::Uuid id) { return ReceiptService::list_for_shift(env, id); },
        [env](core::Uuid id) { return ReceiptService::void_receipt(env, id); },
        [env](domain::receipt::PosReceipt receipt, core::Uuid shift_id) {
            // The lambda returns nothing, so the page gets no result from a print to wait for or
            // to report.
            application::voucher_print_service::show_receipt_voucher_print(env, receipt, shift_id);
        },
        components::pos::add_receipt_modal::page_receipt_dialog_services(),
    };
}

}  // namespace quillmark_ui::ui::pages
