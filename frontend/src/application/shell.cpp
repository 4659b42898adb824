/*
 * Gives the page shells their session, shop, shift, refresh and sign-out calls over one
 * environment. The stored session snapshot, the cached logo and the base address are answered at
 * once, while the server's session, the shop's information and the pending count arrive through
 * tasks. Small coroutines adapt service results to what a shell can use, dropping errors it has no
 * use for. The shell holds no state beyond its copy of the environment, so what it loads lives in
 * the stores and the shared context.
 */
#include "application/shell.hpp"

#include <utility>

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

namespace quillmark_ui::application::shell {

using application::auth_service::AuthService;
using application::shift_service::ShiftService;
using application::tabs_service::TabsService;
using toolkit::async::Task;

namespace {

// Awaits the load and discards its result, so the task's end tells the caller that loading is
// over, not that it succeeded.
Task<void> load_tabs_for(app_env::AppEnv env, core::Uuid shift_id) {
    auto loading = TabsService::load_for_shift(env, shift_id);
    (void)co_await std::move(loading);
}

Answer<std::size_t> count_pending(infrastructure::api::http_client::ApiEnv api, core::Uuid shift_id) {
    QM_CO_AWAIT_TRY(fetched, infrastructure::api::pending_payments_api::fetch_pending_for_shift(
                                 std::move(api), shift_id));
    // The count is the number of rows fetched: three pending invoices answer 3, and an empty list
    // answers 0. A failed fetch has already left the coroutine above, so it is not mistaken for
    // zero.
    co_return fetched.rows.size();
}

// Takes just the API environment, which is all the logout needs. Its result is discarded, so the
// caller continues the same way whether or not the server accepted the logout.
Task<void> sign_out(infrastructure::api::http_client::ApiEnv api) {
    auto leaving = AuthService::logout(std::move(api));
    (void)co_await std::move(leaving);
}

// A failed refresh leaves the catalogue as it was; the button only stops spinning.
Answer<std::optional<domain::product::CatalogList>> refresh_all(app_env::AppEnv env) {
    auto refreshing = pos_refresh_service::refresh_session_and_catalog(env);
    auto products = co_await std::move(refreshing);
    // The failure becomes a successful answer holding no list. Callers must therefore test the
    // optional as well as the result before replacing the products shown.
    if (!products) co_return std::nullopt;
    co_return std::move(*products);
}

class LiveShell final : public Shell {
public:
    explicit LiveShell(app_env::AppEnv env) : env_(std::move(env)) {}

    std::optional<domain::auth::PosCashierIdentity> read_session_snapshot() override {
        return auth_service::read_session_snapshot();
    }
    void clear_session_snapshot() override { auth_service::clear_session_snapshot(); }
    Answer<std::optional<domain::auth::PosCashierIdentity>> load_current_session() override {
        return AuthService::load_current_session(env_.api);
    }
    // Taken from the configuration on each call, not from the API environment stored in env_.
    std::string base_url() override { return config::bff_base_url(); }
    std::optional<std::string> cached_logo(const core::Uuid& tenant_id) override {
        return infrastructure::storage::tenant_logo_cache::load_for_tenant(tenant_id);
    }
    Answer<domain::tenant_info::TenantPosInfo> fetch_tenant_info() override {
        return infrastructure::api::tenant_api::fetch_tenant_info(env_.api);
    }
    Task<void> sync_shift_state() override { return ShiftService::sync_shift_signal_from_store(env_); }
    Answer<std::optional<ShiftLocal>> active_shift() override { return env_.shift_store->get_active(); }
    Task<void> load_tabs(core::Uuid shift_id) override { return load_tabs_for(env_, shift_id); }
    Answer<std::optional<PosDiagnose>> diagnose() override {
        return infrastructure::deskhost::diagnose::fetch_pos_diagnose();
    }
    Answer<std::optional<domain::product::CatalogList>> refresh() override { return refresh_all(env_); }
    Task<void> logout() override { return sign_out(env_.api); }
    Answer<std::size_t> pending_invoice_count(core::Uuid shift_id) override {
        return count_pending(env_.api, shift_id);
    }
    Answer<void> retry_open_shift_notice() override { return ShiftService::retry_notify_open_shift(env_); }
    void load_page(std::string_view path) override { toolkit::web::page().location_assign(path); }

private:
    // Handed by value to the helper coroutines, so a refresh or sign-out under way keeps its own
    // copy even if the shell object is released.
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<Shell> live_shell(const app_env::AppEnv& env) {
    return std::make_shared<LiveShell>(env);
}

}  // namespace quillmark_ui::application::shell
