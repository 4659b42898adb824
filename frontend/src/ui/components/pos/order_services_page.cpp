// The sales-orders screens bound to the application.
#include "application/app_env.hpp"
#include "application/catalog_service.hpp"
#include "application/invoice_print_service.hpp"
#include "application/shift_service.hpp"
#include "core/time.hpp"
#include "infrastructure/api/geo_api.hpp"
#include "infrastructure/wire_time.hpp"
#include "ui/components/pos/order_services.hpp"

namespace quillmark_ui::ui::components::pos::order_services {

namespace api = infrastructure::api;
using application::app_env::AppEnv;

namespace {

// Goes with the state search, the city search and the department lookup alike, so a state code
// found by one of them is used in the same country by the next.
const char* const country = "CO";

// A failed read and a store without a shift both come back as none, so the caller cannot tell them
// apart. The failure test has to come first, because looking inside a failed result is undefined.
// `env` is taken by value so that the coroutine keeps its own copy while it is suspended.
Task<std::optional<Uuid>> active_shift(AppEnv env) {
    auto reading = env.shift_store->get_active();
    auto shift = co_await std::move(reading);
    if (!shift || !*shift) co_return std::nullopt;
    co_return (*shift)->id;
}

// The time is read on each call, while the fulfilment id comes from the caller: sending the same
// FulfillCall twice repeats the id with a new time.
Task<Result<FulfillOrderResponse>> fulfill(AppEnv env, FulfillCall c) {
    auto sending = api::orders_api::fulfill_pos_order(
        env.api, c.order_id, c.warehouse_id, c.shift_id, c.fulfill_id, c.drafts, c.address,
        infrastructure::wire_time::utc_now(), c.register_id, c.update_customer_shipping);
    co_return co_await std::move(sending);
}

// Copies the loaded products out, so the caller owns its list and can change it without touching
// what the catalogue service returned.
Task<Result<std::vector<domain::product::CatalogProduct>>> load_catalog(AppEnv env) {
    auto loading = application::catalog_service::CatalogService::load_or_seed(env.api, env.catalog_store);
    auto products = co_await std::move(loading);
    // The error is wrapped again because the two results hold different value types; `products`
    // itself cannot be returned.
    if (!products) co_return tl::unexpected(std::move(products).error());
    co_return **products;
}

Task<Result<void>> reprint(AppEnv env, Uuid shift_id, FulfilledOrderSummary row) {
    auto showing = application::invoice_print_service::show_receipt_for_invoice(
        env, row.sales_invoice_id, shift_id, row.customer_name, row.invoice_number, row.total, std::string());
    co_return co_await std::move(showing);
}

}  // namespace

OrderServices page_order_services() {
    auto env = application::app_env::expect_app_env();
    // The initialisers are matched to the fields of OrderServices by position, so a field added or
    // moved there must be added or moved here too. Each service that needs the environment
    // captures its own copy, which lets it run after this function has returned.
    return OrderServices{
        [env] { return application::shift_service::ShiftService::sync_shift_signal_from_store(env); },
        [env] { return active_shift(env); },
        [env](CivilDate day) { return api::orders_api::fetch_pending_orders(env.api, day); },
        [env](std::optional<CivilDate> day, std::optional<Uuid> shift_id, std::optional<Uuid> order_id) {
            return api::orders_api::fetch_fulfilled_orders(env.api, day, shift_id, order_id);
        },
        [env](Uuid order_id) { return api::orders_api::fetch_order_detail(env.api, order_id); },
        [env](Uuid order_id, std::vector<domain::cart::CartLine> lines) {
            return api::orders_api::update_order(env.api, order_id, lines, std::nullopt);
        },
        [env](Uuid shift_id, FulfilledOrderSummary row) { return reprint(env, shift_id, std::move(row)); },
        [env] { return load_catalog(env); },
        [env](FulfillCall call) { return fulfill(env, std::move(call)); },
        [env](std::string query) { return api::geo_api::search_states(env.api, country, std::move(query)); },
        [env](std::string state, std::string query) {
            return api::geo_api::search_cities(env.api, country, std::move(state), std::move(query));
        },
        [env](std::string name) {
            return api::geo_api::resolve_state_code(env.api, country, std::move(name));
        },
        [] { return core::time::local_now().date(); },
    };
}

}  // namespace quillmark_ui::ui::components::pos::order_services
