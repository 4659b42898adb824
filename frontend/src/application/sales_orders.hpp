// sales_orders: what the sales-orders page and its fulfilment dialog ask of the program: the
// shift, the pending and invoiced orders of a day, one order's detail and its edit, the
// catalogue, the fulfilment, the reprint of a receipt and the geography of a shipping address.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/order_service.hpp"
#include "core/datetime.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/customer.hpp"
#include "domain/geo.hpp"
#include "domain/payment.hpp"
#include "domain/product.hpp"
#include "infrastructure/api/orders_api.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::sales_orders {

using core::Result;
using core::Uuid;
using core::datetime::CivilDate;
using infrastructure::api::orders_api::FulfilledOrderSummary;
using infrastructure::api::orders_api::FulfillOrderResponse;
using infrastructure::api::orders_api::PosOrderDetail;
using infrastructure::api::orders_api::PosOrderDetailLine;
using infrastructure::api::orders_api::PosOrderSummary;
using toolkit::async::Task;

// FulfillCall: one fulfilment attempt; the service gives each its own fulfilment id.
struct FulfillCall {
    Uuid order_id;
    Uuid warehouse_id;
    Uuid shift_id;
    std::vector<domain::payment::PaymentDraft> drafts;
    std::optional<domain::customer::ShippingAddressDraft> address;
    std::optional<Uuid> register_id;
    bool update_customer_shipping = false;
};

class SalesOrders {
public:
    virtual ~SalesOrders() = default;
    // sync_shift: the session's shift state brought in line with the shift store.
    virtual Task<Result<void>> sync_shift() = 0;
    // active_shift_id: the shift store's open shift; none when there is none or it fails.
    virtual Task<std::optional<Uuid>> active_shift_id() = 0;
    virtual Task<Result<std::vector<PosOrderSummary>>> pending_orders(CivilDate day) = 0;
    virtual Task<Result<std::vector<FulfilledOrderSummary>>> fulfilled_orders(
        std::optional<CivilDate> day, std::optional<Uuid> shift_id, std::optional<Uuid> order_id) = 0;
    virtual Task<Result<PosOrderDetail>> order_detail(Uuid order_id) = 0;
    // update_order: the order's lines replaced by these (no notes); the answer is the order.
    virtual Task<Result<PosOrderDetail>> update_order(Uuid order_id,
                                                      std::vector<domain::cart::CartLine> lines) = 0;
    // reprint: loads the invoice and opens its receipt.
    virtual Task<Result<void>> reprint(Uuid shift_id, FulfilledOrderSummary row) = 0;
    virtual Task<Result<std::vector<domain::product::CatalogProduct>>> catalogue() = 0;
    virtual Task<Result<order_service::FulfilOutcome>> fulfill(FulfillCall call) = 0;
    virtual Task<Result<std::vector<domain::geo::GeoStateOption>>> search_states(std::string query) = 0;
    virtual Task<Result<std::vector<domain::geo::GeoCityOption>>> search_cities(std::string state_code,
                                                                                std::string query) = 0;
    // resolve_state_code: none for a blank name and on any failure.
    virtual Task<std::optional<std::string>> resolve_state_code(std::string department) = 0;
    // today: the local date.
    virtual CivilDate today() = 0;
};

std::shared_ptr<SalesOrders> live_sales_orders(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::sales_orders
