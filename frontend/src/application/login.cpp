/*
 * Backs the sign-in page: the pairing comes from this terminal's storage, the sign-in and shop
 * details go through the server calls, and the catalogue fetched by the connectivity probe is kept
 * for the sale screen. LiveLogin mostly forwards with its stored environment, while the free
 * coroutines take their arguments by value and so do not depend on that object while suspended.
 * After a good probe, probe_and_keep raises the catalogue's reading flag and finishes;
 * keep_probed_catalogue lowers it later in the background.
 */
#include "application/login.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/auth_service.hpp"
#include "application/catalog_service.hpp"
#include "application/pairing_service.hpp"
#include "infrastructure/api/tenant_api.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/web/page.hpp"

namespace quillmark_ui::application::login {

namespace pairing = pairing_service;
using auth_service::AuthService;

namespace {

// Narrows the pairing for the page: the register code, the branch id and the tenant id are left
// out.
PairedRegister shown(const pairing::PosPairing& p) {
    return PairedRegister{p.register_id, p.register_name, p.branch_name, p.company_code};
}

// The coroutine holds its own share of the store, so the store stays alive across the wait even if
// the login object is gone by then.
toolkit::async::Task<void> invalidate(
    std::shared_ptr<infrastructure::storage::catalog_store::CatalogStore> store, core::Uuid tenant_id) {
    auto invalidating = store->invalidate_for_tenant(tenant_id);
    (void)co_await std::move(invalidating);
}

// keep_probed_catalogue: the probe downloads the whole catalogue; its products go into the
// page's catalogue as soon as they are read, then into the cache, so the sale screen opens on
// them instead of downloading them again behind a spinner. Runs after the sign-in has moved
// on; a sale screen entered while it reads waits for it (CatalogState::sign_in_reading).
toolkit::async::Task<void> keep_probed_catalogue(app_env::AppEnv env,
                                                 infrastructure::api::http_client::HttpResponse answer) {
    auto show = [env](const domain::product::CatalogList& products) {
        // Lowered before the early return below, so a sale screen that waits on the flag is
        // released even when there is nothing to show.
        env.ctx.catalog.set_sign_in_reading(false);
        // A missing or empty list changes nothing, and products already on the page win over the
        // probe's, which may arrive late.
        if (!products || products->empty() || !env.ctx.catalog.products().get_untracked()->empty()) return;
        env.ctx.catalog.apply_catalog_products(products, env.ctx.tabs);
        env.ctx.catalog.note_sign_in_download(env.api.now_unix_ms());
    };
    auto keeping =
        catalog_service::CatalogService::keep_answer(env.api, env.catalog_store, std::move(answer), show);
    (void)co_await std::move(keeping);
    // An answer that was not the catalogue is not waited for either.
    env.ctx.catalog.set_sign_in_reading(false);
}

toolkit::async::Task<void> probe_and_keep(app_env::AppEnv env) {
    auto probing = AuthService::log_connectivity_probe(env.api);
    auto answer = co_await std::move(probing);
    // A failed probe or any status other than 200 ends here with the flag never raised, so nothing
    // waits for a catalogue.
    if (!answer || answer->status != 200) co_return;
    // Raised before the background work is started, so a sale screen opened in between already
    // sees that a read is under way.
    env.ctx.catalog.set_sign_in_reading(true);
    // The lambda passes copies of its captures, so the coroutine's parameters do not hang on the
    // lambda's lifetime.
    toolkit::async::spawn_local(
        [env = std::move(env), answer = std::move(*answer)] { return keep_probed_catalogue(env, answer); });
}

class LiveLogin final : public Login {
public:
    explicit LiveLogin(app_env::AppEnv env) : env_(std::move(env)) {}

    std::optional<PairedRegister> load_pairing() override {
        auto stored = pairing::load_pairing();
        return stored ? std::optional(shown(*stored)) : std::nullopt;
    }
    core::TextResult<PairedRegister> save_pairing(const PosRegisterInfo& info) override {
        auto made = pairing::pairing_from_register(info);
        // A failed save returns its text from here; the page gets a PairedRegister only for a
        // pairing that was stored.
        QM_TRY_VOID(pairing::save_pairing(made));
        return shown(made);
    }
    void clear_pairing() override { pairing::clear_pairing(); }
    std::string device_id() override { return pairing::get_or_create_device_id(); }
    Answer<PosRegisterInfo> resolve_token(std::string token, std::string device_id) override {
        return infrastructure::api::register_api::resolve_register_token(env_.api, std::move(token),
                                                                         std::move(device_id));
    }
    Answer<domain::auth::PosCashierIdentity> login(LoginSubmit submit, std::string device_id) override {
        return AuthService::login_pos_cashier(env_.api, std::move(submit.company_code),
                                              std::move(submit.username), std::move(submit.password),
                                              submit.register_id, std::move(device_id));
    }
    void persist_session(const domain::auth::PosCashierIdentity& identity) override {
        auth_service::persist_session_snapshot(identity);
    }
    void mark_session_active() override { AuthService::mark_session_active(env_.ctx); }
    toolkit::async::Task<void> invalidate_catalog(core::Uuid tenant_id) override {
        return invalidate(env_.catalog_store, tenant_id);
    }
    Answer<domain::tenant_info::TenantPosInfo> fetch_tenant_info() override {
        return infrastructure::api::tenant_api::fetch_tenant_info(env_.api);
    }
    toolkit::async::Task<void> connectivity_probe() override { return probe_and_keep(env_); }
    bool confirm(std::string_view message) override { return toolkit::web::page().confirm(message); }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<Login> live_login(const app_env::AppEnv& env) {
    return std::make_shared<LiveLogin>(env);
}

}  // namespace quillmark_ui::application::login
