/*
 * Keeps a bar's signals in step with the till by repeating one pass: read the active shift, count
 * its sales, then count its pending invoices if the session may see them. Values are written as
 * the pass advances, so the shift and its sales appear before the pending count is known. A closed
 * till, a failed read or no active shift resets all three.
 */
#include "ui/components/pos/shift_poll.hpp"

#include <utility>

#include "application/services.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/reactive/computation.hpp"

namespace quillmark_ui::ui::components::pos::shift_poll {

using state::app_state::PosContext;

namespace {

// Batched so that readers do not see a missing shift beside counts of the old one.
void clear(const ShiftBarValues& v) {
    toolkit::reactive::batch([&] {
        v.shift.set(std::nullopt);
        v.sales.set(0);
        v.pending.set(0);
    });
}

// The sleep starts after a pass has finished, so passes of one bar do not overlap and a slow read
// lengthens the cycle.
Task<void> run_poll(PosContext ctx, std::shared_ptr<ShiftBar> reads, ShiftBarValues values) {
    while (true) {
        auto pass = shift_poll_pass(ctx, reads, values);
        co_await std::move(pass);
        co_await toolkit::async::sleep(poll_period);
    }
}

}  // namespace

bool may_see_pending(const std::optional<domain::auth::PosCashierIdentity>& session) {
    return session && (session->allows_partial_payments || session->allows_credit_payments);
}

Task<void> shift_poll_pass(PosContext ctx, std::shared_ptr<ShiftBar> reads, ShiftBarValues values) {
    if (!ctx.till.shift_open.get_untracked()) {
        clear(values);
        co_return;
    }
    auto reading = reads->active_shift();
    auto active = co_await std::move(reading);
    // The first test catches a failed read, the second a read that found no shift.
    if (!active || !*active) {
        clear(values);
        co_return;
    }
    ShiftLocal shift = **active;
    auto counting_sales = reads->sales_count(shift.id);
    auto sales = co_await std::move(counting_sales);
    toolkit::reactive::batch([&] {
        // A failed count shows as 0 and does not hide the shift.
        values.sales.set(sales ? *sales : 0);
        values.shift.set(shift);
    });
    if (!may_see_pending(ctx.session.cashier().get_untracked())) {
        values.pending.set(0);
        co_return;
    }
    auto counting = reads->pending_count(shift.id);
    auto pending = co_await std::move(counting);
    values.pending.set(pending ? *pending : 0);
}

void spawn_shift_poll(PosContext ctx, ShiftBarValues values) {
    auto reads = application::services::use_service<ShiftBar>();
    // Scoped: a bar that has gone stops polling (each new bar starts its own).
    toolkit::async::spawn_scoped([ctx, reads, values] { return run_poll(ctx, reads, values); });
}

}  // namespace quillmark_ui::ui::components::pos::shift_poll
