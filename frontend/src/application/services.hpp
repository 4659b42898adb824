// services: how views reach the rest of the program. Each service a view uses is a small
// interface of calls answering tasks, provided through context by the root and bound there
// to the application's environment (`provide_services`); a test provides its fake instead
// (tests/frontend/fakes). A view asks for the one it needs with `use_service<S>()`; it never
// builds a request or touches a store.
#pragma once

#include <memory>
#include <utility>

#include "toolkit/reactive/context.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::services {

// provide_service: `service` for the current owner and the views below it.
template <class S>
void provide_service(std::shared_ptr<S> service) {
    toolkit::reactive::provide_context(std::move(service));
}

// use_service: the nearest provided S; its absence is a programming error.
template <class S>
std::shared_ptr<S> use_service() {
    return toolkit::reactive::expect_context<std::shared_ptr<S>>();
}

// provide_services: every live service over `env`; called once, by App.
void provide_services(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::services
