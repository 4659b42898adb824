// shift_service: the terminal's open shift, kept consistent between the local shift store,
// the session state and the server. A shift is always opened locally first and then
// announced to the server with retries: selling never waits for the server.
// Invariant: the local store holds at most one open shift; a new one is only saved after
// the previous one was closed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>

#include "application/app_env.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/record.hpp"
#include "domain/auth.hpp"
#include "infrastructure/api/voucher_api.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::shift_service {

using app_env::AppEnv;
using core::Decimal;
using core::Result;
using core::Uuid;
using domain::auth::PosCashierIdentity;
using infrastructure::Task;
using infrastructure::storage::shift_store::ShiftLocal;

// Each opening notice may take this long; an expiry counts as a failed attempt, so a server
// that never answers delays the opening by at most three limits and the retry waits.
inline constexpr std::uint32_t open_notice_timeout_ms = 10000;
inline constexpr int open_notice_attempts = 3;

// ShiftMountOutcome: the local shift to resume, or none (`closed_stale`: a stale local
// shift was closed while deciding).
struct ResumeShift {
    ShiftLocal shift;
};
struct NoShiftToResume {
    bool closed_stale = false;
};
using ShiftMountOutcome = std::variant<ResumeShift, NoShiftToResume>;

// ShiftBody: the opening notice.
struct ShiftBody {
    std::optional<std::string> terminal_label;
    Uuid shift_id;
    Decimal initial_cash;
    std::optional<Uuid> register_id;
    static constexpr auto fields() {
        using namespace core::record;
        using B = ShiftBody;
        return std::tuple{optional("terminalLabel", &B::terminal_label), required("shiftId", &B::shift_id),
                          required("initialCash", &B::initial_cash),
                          optional("registerId", &B::register_id).omit_none()};
    }
};

struct ShiftService {
    // resolve_session_authoritative: the context's session, else the stored snapshot, else
    // the server's; a found identity is put into the context.
    static Task<Result<std::optional<PosCashierIdentity>>> resolve_session_authoritative(AppEnv env);
    static Task<Result<ShiftMountOutcome>> evaluate_shift_on_mount(AppEnv env);
    static Task<Result<void>> open_shift(AppEnv env, std::optional<std::string> terminal_label,
                                         Decimal initial_cash);
    static Task<Result<void>> retry_notify_open_shift(AppEnv env);
    static Task<Result<infrastructure::api::voucher_api::PosShiftCloseVoucher>> close_shift_with_voucher(
        AppEnv env, Uuid shift_id, Decimal counted_cash, std::optional<std::string> notes);
    static Task<void> sync_shift_signal_from_store(AppEnv env);
};

}  // namespace quillmark_ui::application::shift_service
