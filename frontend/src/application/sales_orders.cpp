/*
 * Connects the sales-orders page to the orders and geography APIs, the catalogue, the shift store
 * and the receipt view. Plain queries go straight to the API and return its task. Work that has to
 * reshape an answer, or hold its arguments while a request runs, goes through a coroutine that
 * takes the environment and arguments by value. The page supplies the shift id for fulfilment and
 * reprinting, so it has to ask for the active shift beforehand.
 */
#include "application/sales_orders.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/catalog_service.hpp"
#include "application/invoice_print_service.hpp"
#include "application/shift_service.hpp"
#include "core/time.hpp"
#include "infrastructure/api/geo_api.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::application::sales_orders {

namespace api = infrastructure::api;
using app_env::AppEnv;

namespace {

// Passed to all three geography lookups, so states, cities and state codes are searched within the
// same country.
const char* const country = "CO";

// Adapts the shift service's task to one that answers a Result. Success here means the
// synchronisation has finished; it carries no detail of what changed.
Task<Result<void>> sync(AppEnv env) {
    auto syncing = shift_service::ShiftService::sync_shift_signal_from_store(env);
    co_await std::move(syncing);
    co_return Result<void>{};
}

Task<Result<std::vector<domain::product::CatalogProduct>>> load_catalogue(AppEnv env) {
    QM_CO_AWAIT_TRY(products, catalog_service::CatalogService::load_or_seed(env.api, env.catalog_store));
    // The service's answer is dereferenced, so the caller receives a product vector of its own
    // rather than the handle to it.
    co_return *products;
}

Task<std::optional<Uuid>> active_shift(AppEnv env) {
    auto reading = env.shift_store->get_active();
    auto shift = co_await std::move(reading);
    // A failed read and a store without an open shift both become nullopt, so callers cannot tell
    // them apart. The failure test has to come first, because the optional exists only in a
    // successful result.
    if (!shift || !*shift) co_return std::nullopt;
    co_return (*shift)->id;
}

// The fulfilment id and the UTC time are created here, once per call. Calling twice with an
// identical FulfillCall therefore sends two different ids, and the server receives them as
// separate attempts. The call is held by value in the coroutine's frame, so its drafts and address
// last until the answer arrives.
Task<Result<order_service::FulfilOutcome>> send_fulfil(AppEnv env, FulfillCall c) {
    auto sending = order_service::OrderService::send_fulfil(
        env.api, api::orders_api::fulfill_request(env.api.base_url(), c.order_id, c.warehouse_id, c.shift_id,
                                                  Uuid::new_v4(infrastructure::wire_time::random_bytes()),
                                                  c.drafts, c.address, infrastructure::wire_time::utc_now(),
                                                  c.register_id, c.update_customer_shipping));
    co_return co_await std::move(sending);
}

// The lines are held here, by value, until the answer arrives.
Task<Result<PosOrderDetail>> send_update(AppEnv env, Uuid order_id,
                                         std::vector<domain::cart::CartLine> lines) {
    auto sending = api::orders_api::update_order(env.api, order_id, lines, std::nullopt);
    co_return co_await std::move(sending);
}

Task<Result<void>> show_receipt(AppEnv env, Uuid shift_id, FulfilledOrderSummary row) {
    // The receipt's customer, number and total come from the row the page already holds, while the
    // invoice is identified by its id. The last argument is deliberately left empty.
    auto showing = invoice_print_service::show_receipt_for_invoice(
        env, row.sales_invoice_id, shift_id, row.customer_name, row.invoice_number, row.total, std::string());
    co_return co_await std::move(showing);
}

class LiveSalesOrders final : public SalesOrders {
public:
    explicit LiveSalesOrders(AppEnv env) : env_(std::move(env)) {}

    Task<Result<void>> sync_shift() override { return sync(env_); }
    Task<std::optional<Uuid>> active_shift_id() override { return active_shift(env_); }
    Task<Result<std::vector<PosOrderSummary>>> pending_orders(CivilDate day) override {
        return api::orders_api::fetch_pending_orders(env_.api, day);
    }
    Task<Result<std::vector<FulfilledOrderSummary>>> fulfilled_orders(std::optional<CivilDate> day,
                                                                      std::optional<Uuid> shift_id,
                                                                      std::optional<Uuid> order_id) override {
        return api::orders_api::fetch_fulfilled_orders(env_.api, day, shift_id, order_id);
    }
    Task<Result<PosOrderDetail>> order_detail(Uuid order_id) override {
        return api::orders_api::fetch_order_detail(env_.api, order_id);
    }
    Task<Result<PosOrderDetail>> update_order(Uuid order_id,
                                              std::vector<domain::cart::CartLine> lines) override {
        return send_update(env_, order_id, std::move(lines));
    }
    Task<Result<void>> reprint(Uuid shift_id, FulfilledOrderSummary row) override {
        return show_receipt(env_, shift_id, std::move(row));
    }
    Task<Result<std::vector<domain::product::CatalogProduct>>> catalogue() override {
        return load_catalogue(env_);
    }
    Task<Result<order_service::FulfilOutcome>> fulfill(FulfillCall call) override {
        return send_fulfil(env_, std::move(call));
    }
    Task<Result<std::vector<domain::geo::GeoStateOption>>> search_states(std::string query) override {
        return api::geo_api::search_states(env_.api, country, std::move(query));
    }
    Task<Result<std::vector<domain::geo::GeoCityOption>>> search_cities(std::string state_code,
                                                                        std::string query) override {
        return api::geo_api::search_cities(env_.api, country, std::move(state_code), std::move(query));
    }
    Task<std::optional<std::string>> resolve_state_code(std::string department) override {
        return api::geo_api::resolve_state_code(env_.api, country, std::move(department));
    }
    // The local calendar day, unlike the UTC time stamped on a fulfilment. At 20:00 on the 3rd in
    // a UTC-5 zone this gives the 3rd, while the fulfilment's time already reads 01:00 on the 4th.
    CivilDate today() override { return core::time::local_now().date(); }

private:
    AppEnv env_;
};

}  // namespace

std::shared_ptr<SalesOrders> live_sales_orders(const AppEnv& env) {
    return std::make_shared<LiveSalesOrders>(env);
}

}  // namespace quillmark_ui::application::sales_orders
