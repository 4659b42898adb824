// login_services: what the sign-in page asks of the rest of the program, gathered so the
// page's rules are tested with fakes; `page_login_services` binds the real ones.
#pragma once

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
#include "toolkit/fn.hpp"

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
    toolkit::Fn<std::optional<PairedRegister>()> load_pairing;
    // save_pairing: stores the pairing made from the resolved register; the failure's text.
    toolkit::Fn<tl::expected<PairedRegister, std::string>(
        const infrastructure::api::register_api::PosRegisterInfo&)>
        save_pairing;
    toolkit::Fn<void()> clear_pairing;
    toolkit::Fn<std::string()> device_id;
    toolkit::Fn<Task<Result<infrastructure::api::register_api::PosRegisterInfo>>(std::string token,
                                                                                 std::string device_id)>
        resolve_token;
    toolkit::Fn<Task<Result<domain::auth::PosCashierIdentity>>(LoginSubmit submit, std::string device_id)>
        login;
    toolkit::Fn<void(const domain::auth::PosCashierIdentity&)> persist_session;
    toolkit::Fn<void()> mark_session_active;
    // invalidate_catalog: the catalogue store's invalidation for the shop; outcome ignored.
    toolkit::Fn<Task<void>(core::Uuid tenant_id)> invalidate_catalog;
    toolkit::Fn<Task<Result<domain::tenant_info::TenantPosInfo>>()> fetch_tenant_info;
    toolkit::Fn<Task<void>()> connectivity_probe;
    // confirm: the browser's confirmation; false when it cannot be shown.
    toolkit::Fn<bool(std::string_view message)> confirm;
};

// page_login_services: the page's services over the application's environment.
LoginServices page_login_services();

}  // namespace quillmark_ui::ui::pages
