// app_env: the composition root. `App` builds one AppEnv and provides it; every service
// takes it by value (the state, the stores and the request environment are shared handles),
// so a service coroutine never holds a reference into a view that may be gone.
// Invariants: outside tests, the request environment is built only here, bound to the
// deployment settings and the stored access token read afresh at every request; the tabs
// write to the parked store and stamp with the clock the environment was made with.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "core/uuid.hpp"
#include "domain/customer.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/storage/catalog_store.hpp"
#include "infrastructure/storage/parked_store.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "state/app_state.hpp"

namespace quillmark_ui::application::app_env {

using infrastructure::api::http_client::ApiEnv;
using state::app_state::Clock;
using state::app_state::PosContext;

// CustomerCache: customers seen in this page's life, by id; a later entry replaces.
struct CustomerCache {
    std::unordered_map<core::Uuid, domain::customer::CustomerSummary> by_id;
};

// LocalStores: the till's own stores; one left out is the default store, and the defaults
// are built in the order sales, shifts, catalogue, parked carts.
struct LocalStores {
    std::shared_ptr<infrastructure::storage::sale_store::SaleStore> sale_store =
        infrastructure::storage::sale_store::build_default_store();
    std::shared_ptr<infrastructure::storage::shift_store::ShiftStore> shift_store =
        infrastructure::storage::shift_store::build_default_store();
    std::shared_ptr<infrastructure::storage::catalog_store::CatalogStore> catalog_store =
        infrastructure::storage::catalog_store::build_default_store();
    std::shared_ptr<infrastructure::storage::parked_store::ParkedStore> parked_store =
        infrastructure::storage::parked_store::build_default_store();
};

// AppEnv: the state given to the tree, the four local stores, the customer cache, the
// clock and the server API's environment (transport, timer, base URL, token mode, token,
// clock in milliseconds).
struct AppEnv {
    PosContext ctx;
    std::shared_ptr<infrastructure::storage::sale_store::SaleStore> sale_store;
    std::shared_ptr<infrastructure::storage::shift_store::ShiftStore> shift_store;
    std::shared_ptr<infrastructure::storage::catalog_store::CatalogStore> catalog_store;
    std::shared_ptr<infrastructure::storage::parked_store::ParkedStore> parked_store;
    std::shared_ptr<CustomerCache> customer_cache;
    // clock: the current UTC time (the browser's clock; a fixed one in tests).
    Clock clock;
    ApiEnv api;
};

// loop_timer: a request timer over the toolkit's event loop (the browser's timers in the
// page, the manual loop's fake clock in native tests).
std::shared_ptr<infrastructure::api::http_client::Timer> loop_timer();

// bind_api_env: the request environment of the real page: the deployment settings, the
// token of token mode, the given transport and timer, and the UTC clock.
ApiEnv bind_api_env(std::shared_ptr<infrastructure::api::http_client::Transport> transport,
                    std::shared_ptr<infrastructure::api::http_client::Timer> timer);

// page_api_env: bind_api_env over the page's fetch transport (natively, over a transport that
// answers every request with a network failure) and the loop timer.
ApiEnv page_api_env();

// make_app_env: the state over these stores and clock, with an empty customer cache and
// the given request environment.
AppEnv make_app_env(LocalStores stores, Clock clock, ApiEnv api);

// make_app_env: the default stores, the UTC clock and the page's request environment.
AppEnv make_app_env();

// provide_app_env: makes the environment and provides it (and its PosContext) to the
// component tree below; called once, by App.
AppEnv provide_app_env();
// provide_app_env: provides this environment (and its PosContext) to the tree below.
void provide_app_env(const AppEnv& env);

// expect_app_env: the provided environment; asking outside the tree stops the interface.
AppEnv expect_app_env();

}  // namespace quillmark_ui::application::app_env
