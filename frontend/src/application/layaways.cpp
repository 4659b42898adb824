/*
 * Connects the layaways page to the customer and layaway services. LiveLayaways passes its stored
 * environment with each call and returns the service's task as it is, so results and errors reach
 * the page unaltered. The class is private to this unit; callers hold it only through the
 * interface that live_layaways returns.
 */
#include "application/layaways.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/customer_service.hpp"
#include "application/layaway_service.hpp"

namespace quillmark_ui::application::layaways {

using customer_service::CustomerService;
using layaway_service::LayawayService;

namespace {

class LiveLayaways final : public Layaways {
public:
    explicit LiveLayaways(app_env::AppEnv env) : env_(std::move(env)) {}

    Answer<std::optional<std::vector<Customer>>> search(
        std::shared_ptr<debounced_search::DebouncedSearch> typing, std::string text) override {
        return CustomerService::search_debounced(std::move(typing), env_, std::move(text));
    }
    Answer<std::vector<Layaway>> list_by_customer(core::Uuid customer_id) override {
        return LayawayService::list_by_customer(env_, customer_id);
    }
    Answer<Layaway> add_deposit(core::Uuid layaway_id, core::Decimal amount, core::Uuid method_id) override {
        // The page's interface carries no warehouse, so the service is told explicitly that none
        // was chosen.
        return LayawayService::add_deposit(env_, layaway_id, amount, method_id, std::nullopt);
    }
    Answer<Layaway> complete(core::Uuid layaway_id) override {
        return LayawayService::complete(env_, layaway_id, std::nullopt);
    }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<Layaways> live_layaways(const app_env::AppEnv& env) {
    return std::make_shared<LiveLayaways>(env);
}

}  // namespace quillmark_ui::application::layaways
