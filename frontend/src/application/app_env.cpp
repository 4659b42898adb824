/*
 * Assembles the application's environment and hands it to the component tree. A transport and
 * timer are bound into an ApiEnv, make_app_env joins that with the stores, clock and state, and
 * provide_app_env publishes the result as context for expect_app_env to find. The state and the
 * request layer meet in one callback, through which requests report to the session whether the
 * shop answered.
 */
#include "application/app_env.hpp"

#include <chrono>
#include <string>
#include <utility>

#include "application/customers.hpp"
#include "application/services.hpp"
#include "config/config.hpp"
#include "infrastructure/wire_time.hpp"
#include "pos_auth_token/pos_auth_token.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/reactive/context.hpp"

namespace quillmark_ui::application::app_env {

namespace http = infrastructure::api::http_client;

namespace {

class LoopTimer final : public http::Timer {
public:
    infrastructure::Task<void> sleep(std::uint32_t milliseconds) override {
        co_await toolkit::async::sleep(std::chrono::milliseconds(milliseconds));
    }
};

// Natively there is no network: every request fails as a browser's fetch would.
class NoNetworkTransport final : public http::Transport {
public:
    infrastructure::Task<core::TextResult<http::TransportAnswer>> send(http::HttpRequest) override {
        co_return tl::unexpected(std::string("Failed to fetch"));
    }
};

}  // namespace

std::shared_ptr<http::Timer> loop_timer() {
    // One timer serves every caller; LoopTimer holds no state, so sharing it is harmless.
    static auto timer = std::make_shared<LoopTimer>();
    return timer;
}

ApiEnv bind_api_env(std::shared_ptr<http::Transport> transport, std::shared_ptr<http::Timer> timer) {
    ApiEnv env;
    env.transport = std::move(transport);
    env.timer = std::move(timer);
    // The settings and token are stored as functions, not values, so a token saved after the
    // environment was made is still picked up by existing copies of it.
    env.base_url = [] { return config::bff_base_url(); };
    env.send_access_token = [] { return config::should_send_pos_access_token(); };
    env.access_token = [] { return pos_auth_token::read_pos_access_token(); };
    env.now_unix_ms = [] {
        using namespace std::chrono;
        return static_cast<std::int64_t>(
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    };
    return env;
}

AppEnv make_app_env(LocalStores stores, Clock clock, ApiEnv api) {
    // The parked store and the clock are copied here because both are moved into the AppEnv below.
    // The tabs and the environment thus use the same store.
    auto ctx = state::app_state::make_pos_context(stores.parked_store, clock);
    // Has to run before ctx and api are moved away. The lambda keeps its own session handle, so it
    // does not refer to this function's locals.
    api.report_reach = [session = ctx.session](bool answered) { session.report_shop_reach(answered); };
    return AppEnv{
        .ctx = std::move(ctx),
        .sale_store = std::move(stores.sale_store),
        .shift_store = std::move(stores.shift_store),
        .catalog_store = std::move(stores.catalog_store),
        .parked_store = std::move(stores.parked_store),
        .customer_cache = std::make_shared<CustomerCache>(),
        .clock = std::move(clock),
        .api = std::move(api),
    };
}

ApiEnv page_api_env() {
#ifdef __EMSCRIPTEN__
    auto transport = http::fetch_transport();
#else
    std::shared_ptr<http::Transport> transport = std::make_shared<NoNetworkTransport>();
#endif
    return bind_api_env(std::move(transport), loop_timer());
}

AppEnv make_app_env() {
    // The empty braces run LocalStores' default initialisers, which build the four default stores.
    return make_app_env(
        LocalStores{}, [] { return infrastructure::wire_time::utc_now(); }, page_api_env());
}

AppEnv provide_app_env() {
    AppEnv env = make_app_env();
    provide_app_env(env);
    return env;
}

void provide_app_env(const AppEnv& env) {
    // The PosContext is provided separately as well, so a view can ask for the state by its own
    // type without the whole environment.
    toolkit::reactive::provide_context(env.ctx);
    toolkit::reactive::provide_context(env);
    // The narrow parts views ask for, so no view needs the whole environment.
    state::app_state::provide_clock(env.clock);
    services::provide_service(customers::live_customers(env));
}

AppEnv expect_app_env() {
    return toolkit::reactive::expect_context<AppEnv>();
}

}  // namespace quillmark_ui::application::app_env
