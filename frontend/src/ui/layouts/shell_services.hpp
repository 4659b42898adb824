// shell_services: what the page shells ask of the rest of the program, gathered so their
// start-up and actions are tested with fakes; `page_shell_services` binds the real ones.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "domain/product.hpp"
#include "domain/tenant_info.hpp"
#include "infrastructure/deskhost/diagnose.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::ui::layouts {

using core::Result;
using infrastructure::Task;

struct ShellServices {
    std::function<std::optional<domain::auth::PosCashierIdentity>()> read_session_snapshot;
    std::function<void()> clear_session_snapshot;
    // load_current_session: the server's view of the session (none: nobody signed in).
    std::function<Task<Result<std::optional<domain::auth::PosCashierIdentity>>>()> load_current_session;
    std::function<std::string()> base_url;
    std::function<std::optional<std::string>(const core::Uuid& tenant_id)> cached_logo;
    std::function<Task<Result<domain::tenant_info::TenantPosInfo>>()> fetch_tenant_info;
    // sync_shift_state: the context's shift state brought up to date from the local store.
    std::function<Task<void>()> sync_shift_state;
    // load_tabs: the open shift's cart tabs into the context; failures ignored.
    std::function<Task<void>(core::Uuid shift_id)> load_tabs;
    std::function<Task<Result<std::optional<infrastructure::deskhost::diagnose::PosDiagnose>>>()> diagnose;
    // refresh_session_and_catalog: a product list when the catalogue was reloaded.
    std::function<Task<Result<std::optional<std::vector<domain::product::CatalogProduct>>>>()> refresh;
    std::function<Task<void>()> logout;
    // pending_invoice_count: how many of the shift's invoices wait for payment.
    std::function<Task<Result<std::size_t>>(core::Uuid shift_id)> pending_invoice_count;
    // load_page: a full page load of `path`.
    std::function<void(std::string_view path)> load_page;
};

// page_shell_services: the shells' services over the application's environment.
ShellServices page_shell_services();

}  // namespace quillmark_ui::ui::layouts
