// The sale screen bound to the application: the upload loop, the session and catalogue
// services, the shop's information and product groups, tabs and the shift store.
#include "application/app_env.hpp"
#include "application/auth_service.hpp"
#include "application/catalog_service.hpp"
#include "application/checkout_service.hpp"
#include "application/sync_service.hpp"
#include "application/tabs_service.hpp"
#include "infrastructure/api/tenant_api.hpp"
#include "toolkit/async/task.hpp"
#include "ui/pages/pos_home_services.hpp"

namespace quillmark_ui::ui::pages {

using application::app_env::AppEnv;
using application::auth_service::AuthService;
using application::catalog_service::CatalogService;
using application::sync_service::SyncService;
using application::tabs_service::TabsService;
using infrastructure::Task;

namespace {

Task<void> load_tenant_info(AppEnv env) {
    if (env.api.base_url().empty()) co_return;
    // A cashier already in the context or a saved session snapshot is enough to go on. The cashier
    // is read untracked, so a reactive scope that starts this task is not run again when the
    // cashier changes.
    if (!env.ctx.session.cashier().get_untracked() && !application::auth_service::read_session_snapshot())
        co_return;
    // `env` was taken by value, so the coroutine keeps its own copy while it is suspended here,
    // even if the lambda that started it is gone.
    auto fetching = infrastructure::api::tenant_api::fetch_tenant_info(env.api);
    auto info = co_await std::move(fetching);
    if (info) env.ctx.session.show_tenant(std::move(*info));
}

}  // namespace

PosHomeServices page_pos_home_services() {
    // The environment is looked up once. Each lambda below captures a copy of it, or of the one
    // part it uses, and so can be called long after this function has returned.
    auto env = application::app_env::expect_app_env();
    // The initialisers are positional, so they must stay in the order in which PosHomeServices
    // declares its fields.
    return PosHomeServices{
        [env] { SyncService::start(env); },
        [env] { return load_tenant_info(env); },
        [store = env.shift_store] { return store->get_active(); },
        [env](core::Uuid shift_id) { return TabsService::load_for_shift(env, shift_id); },
        [env] { return AuthService::reload_session(env); },
        [env] { return CatalogService::force_refresh(env.api, env.catalog_store); },
        [api = env.api](core::Uuid tenant_id) {
            return infrastructure::api::product_group_api::fetch_active_product_groups(api, tenant_id);
        },
        [env] { return application::checkout_service::CheckoutService::resolve_active_shift_public(env); },
        pos_actions::page_pos_action_services(),
        components::pos::payment_modal::page_payment_modal_services(),
    };
}

}  // namespace quillmark_ui::ui::pages
