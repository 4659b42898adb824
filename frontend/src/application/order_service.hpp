// order_service: publishes the active cart tab as a sales order on registers that work in
// order mode, and reads what the server made of an order's fulfilment. An order carries no
// payment; the tab closes once the server has it, unless the server says it already had
// that order (then the tab stays for the cashier to see). A fulfilment the server refuses
// because the order left its pending state is an outcome of its own, told by the status.
#pragma once

#include <string>
#include <variant>

#include "application/app_env.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/orders_api.hpp"
#include "infrastructure/api/request.hpp"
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

// AlreadyProcessed: the order was dispatched or invoiced before this fulfilment reached it.
struct AlreadyProcessed {
    friend bool operator==(const AlreadyProcessed&, const AlreadyProcessed&) = default;
};
// FulfilOutcome: the invoice of a fulfilment, or that the order was already processed.
using FulfilOutcome = std::variant<infrastructure::api::orders_api::FulfillOrderResponse, AlreadyProcessed>;

// read_fulfil_outcome: the invoice; or, when the refusal's message says the order was
// dispatched ("despachada") or confirmed ("Confirmada") before, that it was already processed;
// or the error as the orders' write rule reads it.
[[nodiscard]] Result<FulfilOutcome> read_fulfil_outcome(
    const Result<infrastructure::api::http_client::HttpResponse>& answer);

struct OrderService {
    static Task<Result<OrderOutcomeView>> submit_active_tab(AppEnv env);
    // submit_tab: checks in a fixed order, then publishes; nothing is sent when a check fails.
    static Task<Result<OrderOutcomeView>> submit_tab(AppEnv env, ParkedSale tab);
    // send_fulfil: posts a built fulfilment request and reads its outcome.
    static Task<Result<FulfilOutcome>> send_fulfil(infrastructure::api::http_client::ApiEnv api,
                                                   Result<infrastructure::api::JsonRequest> request);
};

}  // namespace quillmark_ui::application::order_service
