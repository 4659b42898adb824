// shift_poll: the shift information bar's values, re-read every 10,000 ms: the open shift,
// how many sales it has, how many of its invoices wait for payment. Each bar runs its own
// poll, which ends when the bar goes away.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

#include "application/app_env.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"
#include "state/app_state.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::shift_poll {

using infrastructure::Task;
using infrastructure::storage::shift_store::ShiftLocal;

inline constexpr std::chrono::milliseconds poll_period{10000};

struct ShiftPollServices {
    toolkit::Fn<Task<core::Result<std::optional<ShiftLocal>>>()> active_shift;
    toolkit::Fn<Task<core::Result<std::vector<infrastructure::storage::sale_store::OfflineSale>>>(
        core::Uuid shift_id)>
        list_by_shift;
    // pending_count: how many of the shift's invoices wait for payment (asks the server).
    toolkit::Fn<Task<core::Result<std::size_t>>(core::Uuid shift_id)> pending_count;
};

// ShiftBarValues: what one bar shows; the poll is the only writer.
struct ShiftBarValues {
    toolkit::reactive::Signal<std::optional<ShiftLocal>> shift{std::nullopt};
    toolkit::reactive::Signal<std::size_t> sales{std::size_t{0}};
    toolkit::reactive::Signal<std::size_t> pending{std::size_t{0}};
};

// shift_poll_services: the environment's shift and sale stores, and its pending-payments
// request (looked up only when the session may see that count).
ShiftPollServices shift_poll_services(const application::app_env::AppEnv& env);

// shift_poll_pass: one reading of the three values.
Task<void> shift_poll_pass(state::app_state::PosContext ctx, ShiftPollServices services,
                           ShiftBarValues values);

// spawn_shift_poll: a pass at once, then one every `poll_period`, owned by the current view.
void spawn_shift_poll(state::app_state::PosContext ctx, ShiftPollServices services, ShiftBarValues values);

// may_see_pending: the session allows partial or credit payments.
bool may_see_pending(const std::optional<domain::auth::PosCashierIdentity>& session);

}  // namespace quillmark_ui::ui::components::pos::shift_poll
