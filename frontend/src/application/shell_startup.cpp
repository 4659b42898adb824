// shell_startup: the shells' work on the stores (see the header).
#include "application/shell_startup.hpp"

#include <chrono>
#include <utility>

#include "core/text.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/router/router.hpp"

namespace quillmark_ui::application::shell_startup {

using core::PosError;
using domain::tenant_info::TenantPosInfo;
using state::app_state::PosContext;

namespace {
// Counted from the end of one pass, not from its start: a pass that takes 2 s puts the next one 12
// s after it began.
constexpr auto pending_count_period = std::chrono::milliseconds(10000);

// Spaces alone count as blank, so a logo stored as " " is treated like a missing one.
bool blank(const std::optional<std::string>& text) {
    return !text || core::text::trim(*text).empty();
}

// merge_cached_logo: the context's shop brought to this tenant, taking the cached logo
// when it has none of its own.
void merge_cached_logo(const PosContext& ctx, const core::Uuid& tenant_id, const std::string& logo) {
    auto info = ctx.session.tenant_info().get_untracked();
    // Another tenant's shop is dropped whole, not patched, so none of its fields stay on show
    // beside this tenant's logo.
    if (!info || info->tenant_id != tenant_id) {
        info = TenantPosInfo{};
        info->tenant_id = tenant_id;
    }
    if (blank(info->logo_base64)) info->logo_base64 = logo;
    ctx.session.show_tenant(std::move(*info));
}

// Leaves first, then resolves: a shift guard still on the page would otherwise send the
// cashier to "/shift" on the way.
void give_up_on_session(const PosContext& ctx) {
    toolkit::router::navigate("/");
    ctx.session.mark_shift_resolved();
}
}  // namespace

Task<void> run_shell_startup(PosContext ctx, ShellPtr shell) {
    // Read before the snapshot is restored: a session that comes only from the snapshot must not
    // pass for one held in memory, because the two are treated differently when the server answers
    // with no session.
    const bool held_in_memory = ctx.session.cashier().get_untracked().has_value();
    if (!held_in_memory) {
        if (auto snapshot = shell->read_session_snapshot()) ctx.session.sign_in(std::move(*snapshot));
    }
    if (auto session = ctx.session.cashier().get_untracked()) {
        if (auto logo = shell->cached_logo(session->tenant_id))
            merge_cached_logo(ctx, session->tenant_id, *logo);
    }
    // With no server address there is nothing to check against, and the session restored above
    // stands.
    if (!shell->base_url().empty()) {
        auto checking = shell->load_current_session();
        auto checked = co_await std::move(checking);
        if (checked && *checked) {
            ctx.session.sign_in(std::move(**checked));
        } else if (checked) {
            // The server answered without a session. One already in memory before the start-up is
            // kept; one taken from the snapshot is dropped together with the snapshot, or the next
            // start would restore it again.
            if (!held_in_memory) {
                ctx.session.sign_out();
                shell->clear_session_snapshot();
            }
        } else if (checked.error().kind() == PosError::Kind::Unauthorized) {
            // A refusal ends even a session held in memory. Other errors, such as a lost
            // connection, fall through and keep the session, so the till can start without the
            // server.
            ctx.session.sign_out();
            shell->clear_session_snapshot();
        }
    }
    if (!ctx.session.cashier().get_untracked()) {
        give_up_on_session(ctx);
        co_return;
    }
    auto fetching = shell->fetch_tenant_info();
    auto tenant = co_await std::move(fetching);
    if (tenant) ctx.session.show_tenant(std::move(*tenant));
    // Asked again because the session may have ended while the shop was being fetched.
    if (!ctx.session.cashier().get_untracked()) {
        give_up_on_session(ctx);
        co_return;
    }
    auto syncing = shell->sync_shift_state();
    co_await std::move(syncing);
    // Marked only after the sync, so that the shift guard decides on the synced state and not on
    // the one before it.
    ctx.session.mark_shift_resolved();
    if (ctx.till.shift_open.get_untracked()) {
        auto reading = shell->active_shift();
        auto active = co_await std::move(reading);
        // A failed read or no stored shift skips only the tabs; the move away from "/shift" below
        // still happens.
        if (active && *active) {
            auto loading = shell->load_tabs((*active)->id);
            co_await std::move(loading);
        }
        // Only a cashier still on the opening page is moved; one who has gone elsewhere stays
        // there.
        if (toolkit::router::current_path().get_untracked() == "/shift") {
            auto session = ctx.session.cashier().get_untracked();
            toolkit::router::navigate(session ? std::string(session->pos_home_path()) : std::string("/pos"));
        }
    }
    auto diagnosing = shell->diagnose();
    auto diagnosis = co_await std::move(diagnosing);
    if (diagnosis && *diagnosis) {
        const auto& d = **diagnosis;
        // A healthy database reports nullopt in place of an error text. A failed diagnosis reports
        // nothing at all.
        ctx.session.report_db_check(d.db_ok ? std::nullopt : d.db_error);
    }
}

Task<void> fetch_logo_tenant(PosContext ctx, ShellPtr shell) {
    auto fetching = shell->fetch_tenant_info();
    auto tenant = co_await std::move(fetching);
    if (tenant) ctx.session.show_tenant(std::move(*tenant));
}

Task<void> leave_without_closing(PosContext ctx, ShellPtr shell) {
    auto leaving = shell->logout();
    // The outcome is not looked at: the session and tabs are dropped here even when the server
    // cannot be told.
    co_await std::move(leaving);
    ctx.session.sign_out();
    ctx.tabs.clear();
    shell->load_page("/");
}

// The products are replaced here, not in the button's continuation: a shell left during the
// refresh still gets the new catalogue to the next one.
Task<bool> refresh_catalog(PosContext ctx, ShellPtr shell) {
    auto reloading = shell->refresh();
    auto products = co_await std::move(reloading);
    // A failed reload and an answer without a list both leave the present catalogue in place.
    if (!products || !*products) co_return false;
    ctx.catalog.replace_products(**products);
    co_return true;
}

Task<void> count_pending_once(PosContext ctx, ShellPtr shell, toolkit::reactive::Signal<std::size_t> count) {
    if (!ctx.till.shift_open.get_untracked()) {
        count.set(0);
        co_return;
    }
    auto reading = shell->active_shift();
    auto active = co_await std::move(reading);
    // The shift could not be read, so the last count stays on show instead of falling to 0.
    if (!active || !*active) co_return;
    auto session = ctx.session.cashier().get_untracked();
    // A cashier allowed neither partial nor credit payments gets 0 without a request to the
    // server.
    if (!session || !(session->allows_partial_payments || session->allows_credit_payments)) {
        count.set(0);
        co_return;
    }
    auto asking = shell->pending_invoice_count((*active)->id);
    auto pending = co_await std::move(asking);
    // Unlike a failed shift read above, a failed request here sets the count to 0.
    count.set(pending ? *pending : 0);
}

Task<void> run_pending_count_loop(PosContext ctx, ShellPtr shell,
                                  toolkit::reactive::Signal<std::size_t> count) {
    while (true) {
        // Each pass is awaited before the pause, so two passes of one loop never overlap, however
        // slow the server is.
        auto pass = count_pending_once(ctx, shell, count);
        co_await std::move(pass);
        co_await toolkit::async::sleep(pending_count_period);
    }
}

}  // namespace quillmark_ui::application::shell_startup
