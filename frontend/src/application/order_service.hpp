// order_service: publishes the active cart tab as a sales order on registers that work in
// order mode. An order carries no payment; the tab closes once the server has it, unless
// the server says it already had that order (then the tab stays for the cashier to see).
#pragma once

#include <string>

#include "application/app_env.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "infrastructure/storage/parked_store.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::order_service {

using app_env::AppEnv;
using core::Decimal;
using core::Result;
using core::Uuid;
using infrastructure::Task;
using infrastructure::storage::parked_store::ParkedSale;

// OrderOutcomeView: the answer of a published order.
struct OrderOutcomeView {
    std::string order_number;
    Uuid local_id;
    Uuid sales_order_id;
    Decimal total;
    bool already_existed = false;
};

struct OrderService {
    static Task<Result<OrderOutcomeView>> submit_active_tab(AppEnv env);
    // submit_tab: checks in a fixed order, then publishes; nothing is sent when a check fails.
    static Task<Result<OrderOutcomeView>> submit_tab(AppEnv env, ParkedSale tab);
};

}  // namespace quillmark_ui::application::order_service
