// sale_actions: what the sale screen's primary and "Apartar" buttons run: an order published
// from the active tab, a layaway made from a cart, and closing the tab it was made from.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/order_service.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/layaway.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::sale_actions {

using Shift = infrastructure::storage::shift_store::ShiftLocal;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

class SaleActions {
public:
    virtual ~SaleActions() = default;
    virtual Answer<order_service::OrderOutcomeView> publish_order() = 0;
    virtual Answer<domain::layaway::SalesLayaway> create_layaway(core::Uuid customer_id,
                                                                 std::string customer_label,
                                                                 std::vector<domain::cart::CartLine> lines,
                                                                 core::Decimal deposit,
                                                                 core::Uuid payment_method_id) = 0;
    virtual Answer<std::optional<Shift>> active_shift() = 0;
    // checkout_tab: closes the tab a layaway was made from, by its id.
    virtual Answer<void> checkout_tab(core::Uuid tab_id, core::Uuid shift_id) = 0;
};

std::shared_ptr<SaleActions> live_sale_actions(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::sale_actions
