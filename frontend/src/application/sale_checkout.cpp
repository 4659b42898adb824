#include "application/sale_checkout.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "infrastructure/api/credit_balance_api.hpp"
#include "infrastructure/api/supervisor_api.hpp"

namespace quillmark_ui::application::sale_checkout {

namespace {

class LiveSaleCheckout final : public SaleCheckout {
public:
    explicit LiveSaleCheckout(app_env::AppEnv env) : env_(std::move(env)) {}

    Answer<checkout_service::CheckoutOutcomeView> submit_active_tab() override {
        return checkout_service::CheckoutService::submit_active_tab(env_);
    }
    Answer<domain::credit_balance::CustomerCreditBalance> fetch_balance(core::Uuid customer_id) override {
        return infrastructure::api::credit_balance_api::fetch_balance(env_.api, customer_id);
    }
    Answer<SupervisorApproval> verify_supervisor(std::string username, std::string password) override {
        return infrastructure::api::supervisor_api::verify_supervisor(env_.api, std::move(username),
                                                                      std::move(password));
    }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<SaleCheckout> live_sale_checkout(const app_env::AppEnv& env) {
    return std::make_shared<LiveSaleCheckout>(env);
}

}  // namespace quillmark_ui::application::sale_checkout
