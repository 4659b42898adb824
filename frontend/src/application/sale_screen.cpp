/*
 * Binds the sale screen's interface to the application's services, stores and API. The live object
 * keeps its own copy of the environment, and its methods mostly pass that on to one call and
 * return the resulting task unawaited, so errors reach the screen as the callee reports them.
 * Loading the tenant is the exception: it checks its conditions first, then writes the answer into
 * the shared session.
 */
#include "application/sale_screen.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/auth_service.hpp"
#include "application/catalog_service.hpp"
#include "application/checkout_service.hpp"
#include "application/sync_service.hpp"
#include "application/tabs_service.hpp"
#include "infrastructure/api/tenant_api.hpp"

namespace quillmark_ui::application::sale_screen {

using app_env::AppEnv;
using auth_service::AuthService;
using catalog_service::CatalogService;
using sync_service::SyncService;
using tabs_service::TabsService;

namespace {

// A sign-in's download older than this is not taken for the sale screen's own.
constexpr std::int64_t sign_in_download_max_age_ms = 60000;

// Taking env by value puts a copy in the coroutine's frame, so the work does not depend on the
// screen object that started it.
Answer<void> fetch_tenant_info(AppEnv env) {
    if (env.api.base_url().empty()) co_return core::Result<void>{};
    // A cashier in the session or a stored snapshot is enough; the snapshot is read only when the
    // session has no cashier. With neither, the call succeeds without a request.
    if (!env.ctx.session.cashier().get_untracked() && !auth_service::read_session_snapshot())
        co_return core::Result<void>{};
    QM_CO_AWAIT_TRY(info, infrastructure::api::tenant_api::fetch_tenant_info(env.api));
    // Reached only with a fetched answer, so a failed request leaves the tenant already shown in
    // place.
    env.ctx.session.show_tenant(std::move(info));
    co_return core::Result<void>{};
}

class LiveSaleScreen final : public SaleScreen {
public:
    explicit LiveSaleScreen(AppEnv env) : env_(std::move(env)) {}

    void start_sync() override { SyncService::start(env_); }
    Answer<void> load_tenant_info() override { return fetch_tenant_info(env_); }
    Answer<std::optional<Shift>> active_shift() override { return env_.shift_store->get_active(); }
    Answer<void> load_tabs(core::Uuid shift_id) override {
        return TabsService::load_for_shift(env_, shift_id);
    }
    Answer<void> reload_session() override { return AuthService::reload_session(env_); }
    Answer<domain::product::CatalogList> force_refresh() override {
        return CatalogService::force_refresh(env_.api, env_.catalog_store);
    }
    Answer<domain::product::CatalogList> cached_catalogue() override { return env_.catalog_store->all(); }
    bool downloaded_at_sign_in() override {
        return env_.ctx.catalog.take_sign_in_download(env_.api.now_unix_ms(), sign_in_download_max_age_ms);
    }
    Answer<std::vector<ProductGroup>> product_groups(core::Uuid tenant_id) override {
        return infrastructure::api::product_group_api::fetch_active_product_groups(env_.api, tenant_id);
    }
    Answer<Shift> resolve_shift() override {
        return checkout_service::CheckoutService::resolve_active_shift_public(env_);
    }

private:
    AppEnv env_;
};

}  // namespace

std::shared_ptr<SaleScreen> live_sale_screen(const AppEnv& env) {
    return std::make_shared<LiveSaleScreen>(env);
}

}  // namespace quillmark_ui::application::sale_screen
