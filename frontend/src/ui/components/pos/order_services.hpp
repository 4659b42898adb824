// order_services: what the sales-orders page and its fulfilment dialog ask of the rest of
// the program, gathered so their rules are tested with fakes; `page_order_services` binds
// the real ones (the order, geography and invoice endpoints, the shift and catalogue stores).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/datetime.hpp"
#include "core/error.hpp"
#include "domain/cart.hpp"
#include "domain/customer.hpp"
#include "domain/geo.hpp"
#include "domain/payment.hpp"
#include "domain/product.hpp"
#include "infrastructure/api/orders_api.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::order_services {

using core::Result;
using core::Uuid;
using core::datetime::CivilDate;
using infrastructure::Task;
using infrastructure::api::orders_api::FulfilledOrderSummary;
using infrastructure::api::orders_api::FulfillOrderResponse;
using infrastructure::api::orders_api::PosOrderDetail;
using infrastructure::api::orders_api::PosOrderSummary;

// FulfillCall: one fulfilment attempt, with its own fulfilment id.
struct FulfillCall {
    Uuid order_id;
    Uuid warehouse_id;
    Uuid shift_id;
    Uuid fulfill_id;
    std::vector<domain::payment::PaymentDraft> drafts;
    std::optional<domain::customer::ShippingAddressDraft> address;
    std::optional<Uuid> register_id;
    bool update_customer_shipping = false;
};

struct OrderServices {
    toolkit::Fn<Task<void>()> sync_shift;
    // active_shift_id: the shift store's open shift; none when there is none or it fails.
    toolkit::Fn<Task<std::optional<Uuid>>()> active_shift_id;
    toolkit::Fn<Task<Result<std::vector<PosOrderSummary>>>(CivilDate day)> fetch_pending;
    toolkit::Fn<Task<Result<std::vector<FulfilledOrderSummary>>>(
        std::optional<CivilDate> day, std::optional<Uuid> shift_id, std::optional<Uuid> order_id)>
        fetch_fulfilled;
    toolkit::Fn<Task<Result<PosOrderDetail>>(Uuid order_id)> fetch_detail;
    // update_order: the order's lines replaced by these (no notes); the answer is the order.
    toolkit::Fn<Task<Result<PosOrderDetail>>(Uuid order_id, std::vector<domain::cart::CartLine> lines)>
        update_order;
    // reprint: loads the invoice and opens its receipt.
    toolkit::Fn<Task<Result<void>>(Uuid shift_id, FulfilledOrderSummary row)> reprint;
    toolkit::Fn<Task<Result<std::vector<domain::product::CatalogProduct>>>()> load_catalog;
    toolkit::Fn<Task<Result<FulfillOrderResponse>>(FulfillCall call)> fulfill;
    toolkit::Fn<Task<Result<std::vector<domain::geo::GeoStateOption>>>(std::string query)> search_states;
    toolkit::Fn<Task<Result<std::vector<domain::geo::GeoCityOption>>>(std::string state_code,
                                                                      std::string query)>
        search_cities;
    toolkit::Fn<Task<std::optional<std::string>>(std::string department)> resolve_state_code;
    toolkit::Fn<CivilDate()> today;
};

// page_order_services: the services over the application's environment.
OrderServices page_order_services();

}  // namespace quillmark_ui::ui::components::pos::order_services
