// login: what the sign-in page reads and does: the stored pairing, resolving a register's
// token and saving the pairing made from it, the cashier's sign-in and what follows it (the
// stored session, the catalogue invalidated, the shop's details, the connectivity probe),
// and the browser's confirmation before unpairing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "domain/tenant_info.hpp"
#include "infrastructure/api/register_api.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::login {

using infrastructure::api::register_api::PosRegisterInfo;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

// PairedRegister: what the page shows of the stored pairing and sends with a sign-in.
struct PairedRegister {
    core::Uuid register_id;
    std::string register_name;
    std::string branch_name;
    std::string company_code;
    friend bool operator==(const PairedRegister&, const PairedRegister&) = default;
};

// LoginSubmit: what the form hands to the page.
struct LoginSubmit {
    std::string company_code;
    std::string username;
    std::string password;
    std::optional<core::Uuid> register_id;
};

class Login {
public:
    virtual ~Login() = default;
    virtual std::optional<PairedRegister> load_pairing() = 0;
    // save_pairing: stores the pairing made from the resolved register; the failure's text.
    virtual core::TextResult<PairedRegister> save_pairing(const PosRegisterInfo& info) = 0;
    virtual void clear_pairing() = 0;
    virtual std::string device_id() = 0;
    virtual Answer<PosRegisterInfo> resolve_token(std::string token, std::string device_id) = 0;
    virtual Answer<domain::auth::PosCashierIdentity> login(LoginSubmit submit, std::string device_id) = 0;
    virtual void persist_session(const domain::auth::PosCashierIdentity& identity) = 0;
    virtual void mark_session_active() = 0;
    // invalidate_catalog: the catalogue store's invalidation for the shop; outcome ignored.
    virtual toolkit::async::Task<void> invalidate_catalog(core::Uuid tenant_id) = 0;
    virtual Answer<domain::tenant_info::TenantPosInfo> fetch_tenant_info() = 0;
    // connectivity_probe: the console's lines; the catalogue it downloads is kept (in the
    // background, after it answers) for the sale screen.
    virtual toolkit::async::Task<void> connectivity_probe() = 0;
    // confirm: the browser's confirmation; false when it cannot be shown.
    virtual bool confirm(std::string_view message) = 0;
};

std::shared_ptr<Login> live_login(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::login
