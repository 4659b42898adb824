// shell: what the page shells read and do around the routed page: the stored and the
// server's session, the shop and its cached logo, the shift and its tabs, the local
// diagnosis, the refresh button, signing out, the pending-payments count, the system
// notice's retry and a full page load.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "domain/product.hpp"
#include "domain/tenant_info.hpp"
#include "infrastructure/deskhost/diagnose.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::shell {

using infrastructure::deskhost::diagnose::PosDiagnose;
using infrastructure::storage::shift_store::ShiftLocal;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

class Shell {
public:
    virtual ~Shell() = default;
    virtual std::optional<domain::auth::PosCashierIdentity> read_session_snapshot() = 0;
    virtual void clear_session_snapshot() = 0;
    // load_current_session: the server's view of the session (none: nobody signed in).
    virtual Answer<std::optional<domain::auth::PosCashierIdentity>> load_current_session() = 0;
    // base_url: the server's address, read afresh; empty when none is configured.
    virtual std::string base_url() = 0;
    virtual std::optional<std::string> cached_logo(const core::Uuid& tenant_id) = 0;
    virtual Answer<domain::tenant_info::TenantPosInfo> fetch_tenant_info() = 0;
    // sync_shift_state: the context's shift state brought up to date from the local store.
    virtual toolkit::async::Task<void> sync_shift_state() = 0;
    // active_shift: the open shift of the local store, if any.
    virtual Answer<std::optional<ShiftLocal>> active_shift() = 0;
    // load_tabs: the open shift's cart tabs into the context; failures ignored.
    virtual toolkit::async::Task<void> load_tabs(core::Uuid shift_id) = 0;
    virtual Answer<std::optional<PosDiagnose>> diagnose() = 0;
    // refresh: the session and catalogue reloaded; a product list when the catalogue was.
    virtual Answer<std::optional<domain::product::CatalogList>> refresh() = 0;
    virtual toolkit::async::Task<void> logout() = 0;
    // pending_invoice_count: how many of the shift's invoices wait for payment.
    virtual Answer<std::size_t> pending_invoice_count(core::Uuid shift_id) = 0;
    // retry_open_shift_notice: the open shift's opening notice sent to the server again.
    virtual Answer<void> retry_open_shift_notice() = 0;
    // load_page: a full page load of `path`.
    virtual void load_page(std::string_view path) = 0;
};

std::shared_ptr<Shell> live_shell(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::shell
