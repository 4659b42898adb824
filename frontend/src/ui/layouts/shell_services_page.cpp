// The page shells bound to the application: the session services, the shop request, the
// shift store, the shift and tabs services, the local diagnosis, the pending-payments request and the
// browser's location.
#include "application/app_env.hpp"
#include "application/auth_service.hpp"
#include "application/pos_refresh_service.hpp"
#include "application/shift_service.hpp"
#include "application/tabs_service.hpp"
#include "config/config.hpp"
#include "infrastructure/api/pending_payments_api.hpp"
#include "infrastructure/api/tenant_api.hpp"
#include "infrastructure/storage/tenant_logo_cache.hpp"
#include "toolkit/web/page.hpp"
#include "ui/layouts/pos_shell.hpp"
#include "ui/layouts/shell_services.hpp"

namespace quillmark_ui::ui::layouts {

using application::auth_service::AuthService;
using application::shift_service::ShiftService;
using application::tabs_service::TabsService;

namespace {
// Waits for the tabs of `shift_id` to load and drops whatever the load answers, so a caller learns
// that it has ended but not how.
Task<void> load_tabs(application::app_env::AppEnv env, core::Uuid shift_id) {
    auto loading = TabsService::load_for_shift(env, shift_id);
    (void)co_await std::move(loading);
}

// Counts the pending rows by fetching them and taking the list's size: three rows give 3 and an
// empty list gives 0. A failed fetch is passed on as an error, never as 0, so "none pending" and
// "could not ask" stay apart.
Task<Result<std::size_t>> pending_invoice_count(infrastructure::api::http_client::ApiEnv api,
                                                core::Uuid shift_id) {
    auto fetching =
        infrastructure::api::pending_payments_api::fetch_pending_for_shift(std::move(api), shift_id);
    auto fetched = co_await std::move(fetching);
    if (!fetched) co_return tl::unexpected(std::move(fetched).error());
    co_return fetched->rows.size();
}

Task<void> logout(infrastructure::api::http_client::ApiEnv api) {
    auto leaving = AuthService::logout(std::move(api));
    (void)co_await std::move(leaving);
}

// A failed refresh leaves the catalogue as it was; the button only stops spinning.
Task<Result<std::optional<domain::product::CatalogList>>> refresh(application::app_env::AppEnv env) {
    auto refreshing = application::pos_refresh_service::refresh_session_and_catalog(env);
    auto products = co_await std::move(refreshing);
    // The error ends here: the caller gets a successful result holding an empty optional, which
    // means there is no new catalogue to put in place.
    if (!products) co_return std::nullopt;
    co_return std::move(*products);
}
}  // namespace

// Builds the services by position, so the order of the lambdas must follow the order
// `ShellServices` declares. The environment is looked up once, while this runs, and captured by
// copy; the lambdas can then be called after this function has returned without looking it up
// again.
ShellServices page_shell_services() {
    auto env = application::app_env::expect_app_env();
    auto api = env.api;
    return ShellServices{
        [] { return application::auth_service::read_session_snapshot(); },
        [] { application::auth_service::clear_session_snapshot(); },
        [api] { return AuthService::load_current_session(api); },
        [] { return config::bff_base_url(); },
        [](const core::Uuid& tenant_id) {
            return infrastructure::storage::tenant_logo_cache::load_for_tenant(tenant_id);
        },
        [api] { return infrastructure::api::tenant_api::fetch_tenant_info(api); },
        [env] { return ShiftService::sync_shift_signal_from_store(env); },
        [store = env.shift_store] { return store->get_active(); },
        [env](core::Uuid shift_id) { return load_tabs(env, shift_id); },
        [] { return infrastructure::deskhost::diagnose::fetch_pos_diagnose(); },
        [env] { return refresh(env); },
        [api] { return logout(api); },
        [api](core::Uuid shift_id) { return pending_invoice_count(api, shift_id); },
        [](std::string_view path) { toolkit::web::page().location_assign(path); },
    };
}

// Keeps the choice of services out of the shell itself: `PosShellWith` takes them as an argument,
// and this wrapper hands it the application's own.
toolkit::dom::Node PosShell(toolkit::dom::Children children) {
    return PosShellWith(page_shell_services(), std::move(children));
}

}  // namespace quillmark_ui::ui::layouts
