// The payment dialog bound to the application: the checkout service, the customer's
// credit request and the tab store.
#include "application/app_env.hpp"
#include "infrastructure/api/credit_balance_api.hpp"
#include "toolkit/async/task.hpp"
#include "ui/components/pos/payment_modal.hpp"

namespace quillmark_ui::ui::components::pos::payment_modal {

using application::checkout_service::CheckoutService;

PaymentModalServices page_payment_modal_services() {
    auto env = application::app_env::expect_app_env();
    return PaymentModalServices{
        [env] { return CheckoutService::submit_active_tab(env); },
        [api = env.api](Uuid customer_id) {
            return infrastructure::api::credit_balance_api::fetch_balance(api, customer_id);
        },
        [env] {
            toolkit::async::spawn_local([env]() -> toolkit::async::Task<void> {
                auto saving = env.ctx.tabs.persist_active();
                (void)co_await std::move(saving);
            });
        },
    };
}

toolkit::dom::Node PaymentModal() {
    return PaymentModalWith(page_payment_modal_services());
}

}  // namespace quillmark_ui::ui::components::pos::payment_modal
