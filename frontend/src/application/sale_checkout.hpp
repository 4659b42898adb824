// sale_checkout: what the payment dialog asks: the active tab's sale made, the credit a
// customer holds (advances and credit memos), and a supervisor's approval of a discount
// above the payment method's limit.
#pragma once

#include <memory>
#include <string>

#include "application/checkout_service.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/credit_balance.hpp"
#include "infrastructure/api/supervisor_api.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::sale_checkout {

template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;
using SupervisorApproval = infrastructure::api::supervisor_api::SupervisorApproval;

class SaleCheckout {
public:
    virtual ~SaleCheckout() = default;
    virtual Answer<checkout_service::CheckoutOutcomeView> submit_active_tab() = 0;
    virtual Answer<domain::credit_balance::CustomerCreditBalance> fetch_balance(core::Uuid customer_id) = 0;
    // verify_supervisor: whether the user may authorise the discount; `username` trimmed.
    virtual Answer<SupervisorApproval> verify_supervisor(std::string username, std::string password) = 0;
};

std::shared_ptr<SaleCheckout> live_sale_checkout(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::sale_checkout
