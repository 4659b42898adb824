// The sale screen's actions bound to the application: orders, layaways, the shift store
// and the tabs service.
#include "application/app_env.hpp"
#include "application/layaway_service.hpp"
#include "application/tabs_service.hpp"
#include "toolkit/async/task.hpp"
#include "ui/pos_actions/pos_actions.hpp"

namespace quillmark_ui::ui::pos_actions {

using application::layaway_service::LayawayService;
using application::order_service::OrderService;
using application::tabs_service::TabsService;

// The environment is looked up once, here, and copied into the closures, so they can run later
// without the component context. The entries are matched by position: publish the order, create
// the layaway, find the active shift, check out the tab. Changing their order would bind the wrong
// service.
PosActionServices page_pos_action_services() {
    auto env = application::app_env::expect_app_env();
    return PosActionServices{
        [env] { return OrderService::submit_active_tab(env); },
        [env](Uuid customer_id, std::string label, std::vector<domain::cart::CartLine> lines, Decimal deposit,
              Uuid method_id) {
            return LayawayService::create_from_cart(env, customer_id, std::move(label), std::move(lines),
                                                    deposit, method_id);
        },
        [store = env.shift_store] { return store->get_active(); },
        [env](Uuid tab_id, Uuid shift_id) { return TabsService::checkout_tab(env, tab_id, shift_id); },
    };
}

}  // namespace quillmark_ui::ui::pos_actions
