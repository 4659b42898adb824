// app_env: the composition root. `App` builds one AppEnv and provides it; every service
// takes it by value (cells, stores and the request environment are shared handles), so a
// service coroutine never holds a reference into a view that may be gone.
// Invariant: outside tests, the request environment is built only here, bound to the
// deployment settings and the stored access token read afresh at every request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "infrastructure/api/http_client.hpp"
#include "state/app_state.hpp"

namespace quillmark_ui::application::app_env {

using infrastructure::api::http_client::ApiEnv;
using state::app_state::PosContext;

// AppEnv: the shared state (with its four stores and clock) and the server API's
// environment (transport, timer, base URL, token mode, token, clock in milliseconds).
struct AppEnv {
    PosContext ctx;
    ApiEnv api;
};

// loop_timer: a request timer over the toolkit's event loop (the browser's timers in the
// page, the manual loop's fake clock in native tests).
std::shared_ptr<infrastructure::api::http_client::Timer> loop_timer();

// bind_api_env: the request environment of the real page: the deployment settings, the
// token of token mode, the given transport and timer, and the UTC clock.
ApiEnv bind_api_env(std::shared_ptr<infrastructure::api::http_client::Transport> transport,
                    std::shared_ptr<infrastructure::api::http_client::Timer> timer);

// make_app_env: the context with its default stores, bound to the page's fetch transport
// (natively, to a transport that answers every request with a network failure).
AppEnv make_app_env();

// provide_app_env: makes the environment and provides it (and its PosContext) to the
// component tree below; called once, by App.
AppEnv provide_app_env();

// expect_app_env: the provided environment; asking outside the tree stops the interface.
AppEnv expect_app_env();

}  // namespace quillmark_ui::application::app_env
