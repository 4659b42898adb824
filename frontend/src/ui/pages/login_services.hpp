// login_services: what the sign-in page asks of the rest of the program, gathered so the
// page's rules are tested with fakes; `page_login_services` binds the real ones.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "domain/tenant_info.hpp"
#include "infrastructure/api/register_api.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::ui::pages {

using core::Result;
using infrastructure::Task;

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

struct LoginServices {
    std::function<std::optional<PairedRegister>()> load_pairing;
    // save_pairing: stores the pairing made from the resolved register; the failure's text.
    std::function<tl::expected<PairedRegister, std::string>(
        const infrastructure::api::register_api::PosRegisterInfo&)>
        save_pairing;
    std::function<void()> clear_pairing;
    std::function<std::string()> device_id;
    std::function<Task<Result<infrastructure::api::register_api::PosRegisterInfo>>(std::string token,
                                                                                   std::string device_id)>
        resolve_token;
    std::function<Task<Result<domain::auth::PosCashierIdentity>>(LoginSubmit submit, std::string device_id)>
        login;
    std::function<void(const domain::auth::PosCashierIdentity&)> persist_session;
    std::function<void()> mark_session_active;
    // invalidate_catalog: the catalogue store's invalidation for the shop; outcome ignored.
    std::function<Task<void>(core::Uuid tenant_id)> invalidate_catalog;
    std::function<Task<Result<domain::tenant_info::TenantPosInfo>>()> fetch_tenant_info;
    std::function<Task<void>()> connectivity_probe;
    // confirm: the browser's confirmation; false when it cannot be shown.
    std::function<bool(std::string_view message)> confirm;
};

// page_login_services: the page's services over the application's environment.
LoginServices page_login_services();

}  // namespace quillmark_ui::ui::pages
