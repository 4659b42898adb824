#include "application/sale_actions.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/layaway_service.hpp"
#include "application/tabs_service.hpp"

namespace quillmark_ui::application::sale_actions {

using layaway_service::LayawayService;
using order_service::OrderService;
using tabs_service::TabsService;

namespace {

class LiveSaleActions final : public SaleActions {
public:
    explicit LiveSaleActions(app_env::AppEnv env) : env_(std::move(env)) {}

    Answer<order_service::OrderOutcomeView> publish_order() override {
        return OrderService::submit_active_tab(env_);
    }
    Answer<domain::layaway::SalesLayaway> create_layaway(core::Uuid customer_id, std::string customer_label,
                                                         std::vector<domain::cart::CartLine> lines,
                                                         core::Decimal deposit,
                                                         core::Uuid payment_method_id) override {
        return LayawayService::create_from_cart(env_, customer_id, std::move(customer_label),
                                                std::move(lines), deposit, payment_method_id);
    }
    Answer<std::optional<Shift>> active_shift() override { return env_.shift_store->get_active(); }
    Answer<void> checkout_tab(core::Uuid tab_id, core::Uuid shift_id) override {
        return TabsService::checkout_tab(env_, tab_id, shift_id);
    }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<SaleActions> live_sale_actions(const app_env::AppEnv& env) {
    return std::make_shared<LiveSaleActions>(env);
}

}  // namespace quillmark_ui::application::sale_actions
