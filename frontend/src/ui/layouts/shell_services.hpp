// shell_services: what the page shells ask of the rest of the program, gathered so their
// start-up and actions are tested with fakes; `page_shell_services` binds the real ones.
#pragma once

#include <cstddef>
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
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::layouts {

using core::Result;
using infrastructure::Task;

struct ShellServices {
    toolkit::Fn<std::optional<domain::auth::PosCashierIdentity>()> read_session_snapshot;
    toolkit::Fn<void()> clear_session_snapshot;
    // load_current_session: the server's view of the session (none: nobody signed in).
    toolkit::Fn<Task<Result<std::optional<domain::auth::PosCashierIdentity>>>()> load_current_session;
    toolkit::Fn<std::string()> base_url;
    toolkit::Fn<std::optional<std::string>(const core::Uuid& tenant_id)> cached_logo;
    toolkit::Fn<Task<Result<domain::tenant_info::TenantPosInfo>>()> fetch_tenant_info;
    // sync_shift_state: the context's shift state brought up to date from the local store.
    toolkit::Fn<Task<void>()> sync_shift_state;
    // active_shift: the open shift of the local store, if any.
    toolkit::Fn<Task<Result<std::optional<infrastructure::storage::shift_store::ShiftLocal>>>()> active_shift;
    // load_tabs: the open shift's cart tabs into the context; failures ignored.
    toolkit::Fn<Task<void>(core::Uuid shift_id)> load_tabs;
    toolkit::Fn<Task<Result<std::optional<infrastructure::deskhost::diagnose::PosDiagnose>>>()> diagnose;
    // refresh_session_and_catalog: a product list when the catalogue was reloaded.
    toolkit::Fn<Task<Result<std::optional<domain::product::CatalogList>>>()> refresh;
    toolkit::Fn<Task<void>()> logout;
    // pending_invoice_count: how many of the shift's invoices wait for payment.
    toolkit::Fn<Task<Result<std::size_t>>(core::Uuid shift_id)> pending_invoice_count;
    // load_page: a full page load of `path`.
    toolkit::Fn<void(std::string_view path)> load_page;
};

// page_shell_services: the shells' services over the application's environment.
ShellServices page_shell_services();

}  // namespace quillmark_ui::ui::layouts
