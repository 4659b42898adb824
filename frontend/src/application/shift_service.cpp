/*
 * Keeps three views of a shift in step: the local store, the server's record for the register, and
 * the flags in the session context that pages watch. Opening is local first: the shift is saved,
 * then the server is told, and a missing confirmation is shown as a warning instead of undoing the
 * opening. Closing is the reverse, with the server first and the store after it. Each operation
 * settles the session before it touches a shift where it needs a cashier, and a local shift is
 * discarded only when it belongs to someone else or the server answers that it is not the open
 * one.
 */
#include "application/shift_service.hpp"

#include <utility>

#include "application/auth_service.hpp"
#include "application/tabs_service.hpp"
#include "infrastructure/api/shift_status_api.hpp"
#include "infrastructure/api/tenant_api.hpp"
#include "infrastructure/wire_time.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::shift_service {

namespace http = infrastructure::api::http_client;
using core::PosError;
using domain::shift::ShiftState;

namespace {

constexpr const char* no_session_text = "No hay sesión de cajero activa.";
constexpr const char* shift_already_open_text =
    "Ya hay un turno abierto en este dispositivo. Continúa el turno activo o ciérralo antes de abrir uno "
    "nuevo.";
constexpr const char* stale_shift_text =
    "El turno anterior ya no está activo en el servidor. Abre un turno nuevo.";

// Never gives a value, only the timeout error once the time is up, so in a race it can win only as
// a failure.
Task<Result<std::string>> expire_after(std::shared_ptr<http::Timer> timer, std::uint32_t milliseconds) {
    auto waiting = timer->sleep(milliseconds);
    co_await std::move(waiting);
    co_return tl::unexpected(PosError::network(http::timeout_text(milliseconds)));
}

// send_open_notice: one attempt, abandoned (not cancelled) when its time limit passes.
Task<Result<std::string>> send_open_notice(http::ApiEnv api, ShiftBody body) {
    auto posting = http::post_json_credentials(api, api.base_url() + "/api/tenant/pos-shifts/open",
                                               core::record::to_json(body));
    // As a late request is not cancelled, the server may still record an opening that counted as
    // failed here.
    auto racing =
        infrastructure::task::first_of(std::move(posting), expire_after(api.timer, open_notice_timeout_ms));
    co_return co_await std::move(racing);
}

// The shift's own id goes into each notice, so a repeated one names the same shift and not a
// second one.
ShiftBody notice_body(const ShiftLocal& shift, const PosCashierIdentity& session) {
    return ShiftBody{shift.terminal_label, shift.id, shift.initial_cash, session.register_id};
}

// A failed fetch leaves the shop on show as it was.
Task<void> refresh_tenant_info(AppEnv env) {
    auto fetching = infrastructure::api::tenant_api::fetch_tenant_info(env.api);
    auto info = co_await std::move(fetching);
    if (info) env.ctx.session.show_tenant(std::move(*info));
}

// close_stale: the local shift is no longer the cashier's or the server's.
Task<Result<void>> close_stale(AppEnv env, Uuid shift_id) {
    // The store comes first: if it cannot close the shift, the flag stays untouched and the
    // context does not contradict what is stored.
    auto closing = env.shift_store->close(shift_id);
    auto closed = co_await std::move(closing);
    if (!closed) co_return closed;
    env.ctx.session.mark_shift_closed();
    co_return Result<void>{};
}

}  // namespace

Task<Result<std::optional<PosCashierIdentity>>> ShiftService::resolve_session_authoritative(AppEnv env) {
    // The cheapest source wins: the session in memory, then the stored snapshot, and the server
    // only when both are missing. Whatever is found outside memory is signed in, so the next call
    // stops at this line.
    if (auto current = env.ctx.session.cashier().get_untracked()) co_return current;
    if (auto stored = auth_service::read_session_snapshot()) {
        env.ctx.session.sign_in(*stored);
        co_return stored;
    }
    QM_CO_AWAIT_TRY(server, auth_service::AuthService::load_current_session(env.api));
    if (server) env.ctx.session.sign_in(*server);
    co_return std::move(server);
}

Task<Result<ShiftMountOutcome>> ShiftService::evaluate_shift_on_mount(AppEnv env) {
    QM_CO_AWAIT_TRY(session, resolve_session_authoritative(env));
    // The flag in NoShiftToResume is false when there was nothing to resume and true when a stored
    // shift has just been closed.
    if (!session) co_return NoShiftToResume{false};

    QM_CO_AWAIT_TRY(active, env.shift_store->get_active());
    if (!active || active->closed_at) co_return NoShiftToResume{false};
    ShiftLocal local = *active;

    // Decided without the server: a shift of another cashier is closed locally even when there is
    // no connection.
    if (local.cashier_user_id != session->user_id) {
        QM_CO_AWAIT_TRY_VOID(close_stale(env, local.id));
        co_return NoShiftToResume{true};
    }
    // Without a register there is no way to ask the server about its shift, so the local one is
    // resumed.
    if (!session->register_id) co_return ResumeShift{std::move(local)};

    auto asking =
        infrastructure::api::shift_status_api::fetch_open_shift_for_register(env.api, *session->register_id);
    auto remote = co_await std::move(asking);
    // Without an answer the local shift stands: selling does not need the server.
    if (!remote) co_return ResumeShift{std::move(local)};
    if (*remote && (*remote)->shift_id == local.id) co_return ResumeShift{std::move(local)};

    // Reached only when the server did answer, with no open shift or with a different id. For
    // example, local shift A against remote B, or against none, closes A and tells the cashier
    // why.
    QM_CO_AWAIT_TRY_VOID(close_stale(env, local.id));
    env.ctx.session.report_shift_sync_error(std::string(stale_shift_text));
    co_return NoShiftToResume{true};
}

Task<Result<void>> ShiftService::open_shift(AppEnv env, std::optional<std::string> terminal_label,
                                            Decimal initial_cash) {
    QM_CO_AWAIT_TRY(resolved, resolve_session_authoritative(env));
    if (!resolved) co_return tl::unexpected(PosError::message(no_session_text));
    PosCashierIdentity session = std::move(*resolved);

    QM_CO_AWAIT_TRY(active, env.shift_store->get_active());
    if (active) {
        if (!session.register_id) co_return tl::unexpected(PosError::message(shift_already_open_text));
        auto asking = infrastructure::api::shift_status_api::fetch_open_shift_for_register(
            env.api, *session.register_id);
        auto remote = co_await std::move(asking);
        // No answer or the same id means that the stored shift may still be live, so a second
        // opening is refused. Only an answer that names another shift or none lets the stale one
        // be closed and replaced.
        if (!remote || (*remote && (*remote)->shift_id == active->id))
            co_return tl::unexpected(PosError::message(shift_already_open_text));
        auto closing = close_stale(env, active->id);
        auto closed = co_await std::move(closing);
        if (!closed) co_return closed;
    }

    ShiftLocal shift;
    // The id is made on the till, so sales can refer to the shift before the server has heard of
    // it.
    shift.id = Uuid::new_v4(infrastructure::wire_time::random_bytes());
    shift.opened_at = env.clock();
    shift.terminal_label = std::move(terminal_label);
    shift.cashier_user_id = session.user_id;
    shift.tenant_id = session.tenant_id;
    shift.initial_cash = initial_cash;
    // Saved before any notice is sent: if saving fails, the server never learns of a shift that
    // this till does not hold.
    auto saving = env.shift_store->save(shift);
    auto saved = co_await std::move(saving);
    if (!saved) co_return saved;

    // Started without waiting, so a slow shop fetch does not hold up the opening. The lambda keeps
    // its own copy of the environment.
    toolkit::async::spawn_local([env] { return refresh_tenant_info(env); });
    env.ctx.session.clear_shift_sync_error();

    // With no server address the notice is skipped and no warning is raised.
    if (!env.api.base_url().empty()) {
        std::optional<PosError> last_error;
        for (int attempt = 0; attempt < open_notice_attempts; ++attempt) {
            auto sending = send_open_notice(env.api, notice_body(shift, session));
            auto sent = co_await std::move(sending);
            if (sent) {
                // Forgets the error of an earlier attempt; otherwise a success on the second try
                // would still be reported as unconfirmed.
                last_error.reset();
                break;
            }
            last_error = std::move(sent).error();
            if (attempt + 1 < open_notice_attempts) {
                // The pause grows with each failure, 250 ms after the first and 500 ms after the
                // second, and is left out after the last attempt.
                auto waiting = env.api.timer->sleep(static_cast<std::uint32_t>((attempt + 1) * 250));
                co_await std::move(waiting);
            }
        }
        if (last_error)
            env.ctx.session.report_shift_sync_error(
                "Turno abierto en este dispositivo. El servidor no confirmó la apertura: " +
                last_error->display() + ".");
    }

    // Tabs are loaded before the shift is marked open, so a page that reacts to the flag finds
    // them already there. A failed load does not stop the opening.
    auto loading = tabs_service::TabsService::load_for_shift(env, shift.id);
    (void)co_await std::move(loading);
    env.ctx.session.mark_shift_open();
    co_return Result<void>{};
}

Task<Result<void>> ShiftService::retry_notify_open_shift(AppEnv env) {
    QM_CO_AWAIT_TRY(active, env.shift_store->get_active());
    if (!active) co_return tl::unexpected(PosError::message("No hay turno abierto en este dispositivo."));
    ShiftLocal shift = *active;

    QM_CO_AWAIT_TRY(session, resolve_session_authoritative(env));
    if (!session) co_return tl::unexpected(PosError::message(no_session_text));
    if (env.api.base_url().empty()) co_return tl::unexpected(PosError::message("Configura la URL del BFF."));

    // A single attempt, without the repeats of open_shift; on failure the error is returned and
    // the earlier warning stays on show.
    QM_CO_AWAIT_TRY_VOID(send_open_notice(env.api, notice_body(shift, *session)));
    env.ctx.session.clear_shift_sync_error();
    co_return Result<void>{};
}

Task<Result<infrastructure::api::voucher_api::PosShiftCloseVoucher>> ShiftService::close_shift_with_voucher(
    AppEnv env, Uuid shift_id, Decimal counted_cash, std::optional<std::string> notes) {
    // Nothing local changes until the server has returned the voucher, so after a failure the
    // shift is still open and the close can be tried again.
    QM_CO_AWAIT_TRY(voucher, infrastructure::api::voucher_api::close_shift_with_voucher(
                                 env.api, shift_id, counted_cash, std::move(notes)));
    QM_CO_AWAIT_TRY_VOID(env.shift_store->close(shift_id));
    env.ctx.session.mark_shift_closed();
    co_return std::move(voucher);
}

Task<void> ShiftService::sync_shift_signal_from_store(AppEnv env) {
    auto reading = env.shift_store->get_active();
    auto active = co_await std::move(reading);
    // A failed read counts as no open shift, the same as an empty store.
    if (active && *active)
        env.ctx.session.mark_shift_open();
    else
        env.ctx.session.mark_shift_closed();
}

}  // namespace quillmark_ui::application::shift_service
