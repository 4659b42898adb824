#include "application/login.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/auth_service.hpp"
#include "application/pairing_service.hpp"
#include "infrastructure/api/tenant_api.hpp"
#include "toolkit/web/page.hpp"

namespace quillmark_ui::application::login {

namespace pairing = pairing_service;
using auth_service::AuthService;

namespace {

PairedRegister shown(const pairing::PosPairing& p) {
    return PairedRegister{p.register_id, p.register_name, p.branch_name, p.company_code};
}

toolkit::async::Task<void> invalidate(
    std::shared_ptr<infrastructure::storage::catalog_store::CatalogStore> store, core::Uuid tenant_id) {
    auto invalidating = store->invalidate_for_tenant(tenant_id);
    (void)co_await std::move(invalidating);
}

class LiveLogin final : public Login {
public:
    explicit LiveLogin(app_env::AppEnv env) : env_(std::move(env)) {}

    std::optional<PairedRegister> load_pairing() override {
        auto stored = pairing::load_pairing();
        return stored ? std::optional(shown(*stored)) : std::nullopt;
    }
    tl::expected<PairedRegister, std::string> save_pairing(const PosRegisterInfo& info) override {
        auto made = pairing::pairing_from_register(info);
        if (auto saved = pairing::save_pairing(made); !saved) return tl::unexpected(saved.error());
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
    toolkit::async::Task<void> connectivity_probe() override {
        return AuthService::log_connectivity_probe(env_.api);
    }
    bool confirm(std::string_view message) override { return toolkit::web::page().confirm(message); }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<Login> live_login(const app_env::AppEnv& env) {
    return std::make_shared<LiveLogin>(env);
}

}  // namespace quillmark_ui::application::login
