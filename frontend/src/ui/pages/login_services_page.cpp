// The sign-in page bound to the application: pairing in local storage, the sign-in and
// session services, the register and shop requests, the catalogue store, the browser's
// confirmation.
#include "application/app_env.hpp"
#include "application/auth_service.hpp"
#include "application/pairing_service.hpp"
#include "infrastructure/api/register_api.hpp"
#include "infrastructure/api/tenant_api.hpp"
#include "toolkit/web/page.hpp"
#include "ui/pages/login_page.hpp"
#include "ui/pages/login_services.hpp"

namespace quillmark_ui::ui::pages {

namespace pairing = application::pairing_service;
using application::auth_service::AuthService;

namespace {
// Narrows a stored pairing to the fields the page works with, both when one is loaded and right
// after one is saved, so the two paths give equal values for the same pairing.
PairedRegister shown(const pairing::PosPairing& p) {
    return PairedRegister{p.register_id, p.register_name, p.branch_name, p.company_code};
}

// A named coroutine rather than a coroutine lambda: its parameters are copied into the coroutine
// frame, so the store stays alive across the suspension even if the service object that started it
// is gone. The result is dropped, so a failed invalidation goes unreported.
Task<void> invalidate_catalog(std::shared_ptr<infrastructure::storage::catalog_store::CatalogStore> store,
                              core::Uuid tenant_id) {
    auto invalidating = store->invalidate_for_tenant(tenant_id);
    (void)co_await std::move(invalidating);
}
}  // namespace

LoginServices page_login_services() {
    // The handles taken here are captured by value below, so each service keeps working after this
    // function has returned.
    auto env = application::app_env::expect_app_env();
    auto api = env.api;
    auto ctx = env.ctx;
    return LoginServices{
        [] {
            auto stored = pairing::load_pairing();
            return stored ? std::optional(shown(*stored)) : std::nullopt;
        },
        [](const infrastructure::api::register_api::PosRegisterInfo& info)
            -> tl::expected<PairedRegister, std::string> {
            // The page gets back the pairing just built, not one read again from storage; when
            // saving fails, it gets only the failure's text.
            auto made = pairing::pairing_from_register(info);
            if (auto saved = pairing::save_pairing(made); !saved) return tl::unexpected(saved.error());
            return shown(made);
        },
        [] { pairing::clear_pairing(); },
        [] { return pairing::get_or_create_device_id(); },
        [api](std::string token, std::string device_id) {
            return infrastructure::api::register_api::resolve_register_token(api, std::move(token),
                                                                             std::move(device_id));
        },
        [api](LoginSubmit submit, std::string device_id) {
            // `submit` is this call's own copy, so its strings can be moved out; the register id
            // stays optional and is passed on as it came.
            return AuthService::login_pos_cashier(api, std::move(submit.company_code),
                                                  std::move(submit.username), std::move(submit.password),
                                                  submit.register_id, std::move(device_id));
        },
        [](const domain::auth::PosCashierIdentity& identity) {
            application::auth_service::persist_session_snapshot(identity);
        },
        [ctx] { AuthService::mark_session_active(ctx); },
        [store = env.catalog_store](core::Uuid tenant_id) { return invalidate_catalog(store, tenant_id); },
        [api] { return infrastructure::api::tenant_api::fetch_tenant_info(api); },
        [api] { return AuthService::log_connectivity_probe(api); },
        [](std::string_view message) { return toolkit::web::page().confirm(message); },
    };
}

toolkit::dom::Node LoginPage() {
    return LoginPageWith(page_login_services());
}

}  // namespace quillmark_ui::ui::pages
