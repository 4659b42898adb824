// The payment dialog bound to the application: the checkout service, the customer's
// credit request and the tab store.
#include "application/app_env.hpp"
#include "application/tabs_service.hpp"
#include "infrastructure/api/credit_balance_api.hpp"
#include "toolkit/async/task.hpp"
#include "ui/components/pos/payment_modal.hpp"

namespace quillmark_ui::ui::components::pos::payment_modal {

using application::checkout_service::CheckoutService;
using application::tabs_service::TabsService;

PaymentModalServices page_payment_modal_services() {
    auto env = application::app_env::expect_app_env();
    return PaymentModalServices{
        [env] { return CheckoutService::submit_active_tab(env); },
        [api = env.api](Uuid customer_id) {
            return infrastructure::api::credit_balance_api::fetch_balance(api, customer_id);
        },
        [ctx = env.ctx] {
            toolkit::async::spawn_local([ctx]() -> toolkit::async::Task<void> {
                auto saving = TabsService::persist_active(ctx);
                (void)co_await std::move(saving);
            });
        },
    };
}

toolkit::dom::Node PaymentModal() {
    return PaymentModalWith(page_payment_modal_services());
}

}  // namespace quillmark_ui::ui::components::pos::payment_modal
