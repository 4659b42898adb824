// The layaways page bound to the application: the debounced customer search and the
// layaway service.
#include "application/app_env.hpp"
#include "application/customer_service.hpp"
#include "application/layaway_service.hpp"
#include "ui/pages/layaways_services.hpp"

namespace quillmark_ui::ui::pages {

using application::customer_service::CustomerService;
using application::layaway_service::LayawayService;

// The lambdas hold copies of `env`, so the services remain usable after this function returns. The
// debounce state is made once per call and captured by the search alone: searches through one
// returned object share it, while a second call gets a state of its own.
LayawaysServices page_layaways_services() {
    auto env = application::app_env::expect_app_env();
    auto debounce = application::debounced_search::DebouncedSearch::new_arc();
    return LayawaysServices{
        [env, debounce](std::string text) {
            // The text is moved on, as the lambda owns its parameter.
            return CustomerService::search_debounced(debounce, env, std::move(text));
        },
        [env](core::Uuid customer_id) { return LayawayService::list_by_customer(env, customer_id); },
        [env](core::Uuid layaway_id, core::Decimal amount, core::Uuid method_id) {
            return LayawayService::add_deposit(env, layaway_id, amount, method_id, std::nullopt);
        },
        [env](core::Uuid layaway_id) { return LayawayService::complete(env, layaway_id, std::nullopt); },
    };
}

}  // namespace quillmark_ui::ui::pages
