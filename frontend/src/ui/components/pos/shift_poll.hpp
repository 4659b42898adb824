// shift_poll: the shift information bar's values, re-read every 10,000 ms: the open shift,
// how many sales it has, how many of its invoices wait for payment. Each bar runs its own
// poll, which ends when the bar goes away.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

#include "application/shift_bar.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::shift_poll {

using application::shift_bar::ShiftBar;
using application::shift_bar::ShiftLocal;
using toolkit::async::Task;

inline constexpr std::chrono::milliseconds poll_period{10000};

// ShiftBarValues: what one bar shows; the poll is the only writer.
struct ShiftBarValues {
    toolkit::reactive::Signal<std::optional<ShiftLocal>> shift{std::nullopt};
    toolkit::reactive::Signal<std::size_t> sales{std::size_t{0}};
    toolkit::reactive::Signal<std::size_t> pending{std::size_t{0}};
};

// shift_poll_pass: one reading of the three values.
Task<void> shift_poll_pass(state::app_state::PosContext ctx, std::shared_ptr<ShiftBar> reads,
                           ShiftBarValues values);

// spawn_shift_poll: a pass at once, then one every `poll_period`, owned by the current view;
// it reads through the provided ShiftBar (the pending count asked only when the session may
// see it).
void spawn_shift_poll(state::app_state::PosContext ctx, ShiftBarValues values);

// may_see_pending: the session allows partial or credit payments.
bool may_see_pending(const std::optional<domain::auth::PosCashierIdentity>& session);

}  // namespace quillmark_ui::ui::components::pos::shift_poll
