// The payment dialog bound to the application: the checkout service and the customer's
// credit request.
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
    };
}

toolkit::dom::Node PaymentModal() {
    return PaymentModalWith(page_payment_modal_services());
}

}  // namespace quillmark_ui::ui::components::pos::payment_modal
