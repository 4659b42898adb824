// The pending-payments page bound to the application: the shift store and the
// pending-invoice requests.
#include "application/app_env.hpp"
#include "ui/pages/pending_payments_services.hpp"

namespace quillmark_ui::ui::pages {

namespace api = infrastructure::api::pending_payments_api;

// Takes the handles from the environment once and captures them by value, so the services can be
// called after this function returns. The environment must therefore be in place before the call.
PendingPaymentsServices page_pending_payments_services() {
    auto env = application::app_env::expect_app_env();
    auto api_env = env.api;
    auto store = env.shift_store;
    return PendingPaymentsServices{
        [store] { return store->get_active(); },
        [api_env](core::Uuid shift_id) { return api::fetch_pending_for_shift(api_env, shift_id); },
        [api_env](core::Uuid invoice_id, std::optional<core::Uuid> register_id, core::Uuid method_id,
                  std::string method_name, core::Decimal amount) {
            // The invoice's register id may be absent and is passed on as it is; the method's name
            // is this call's own copy and is moved.
            return api::apply_payment(api_env, invoice_id, register_id, method_id, std::move(method_name),
                                      amount);
        },
    };
}

}  // namespace quillmark_ui::ui::pages
