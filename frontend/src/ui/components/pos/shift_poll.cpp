#include "ui/components/pos/shift_poll.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "infrastructure/api/pending_payments_api.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/reactive/computation.hpp"

namespace quillmark_ui::ui::components::pos::shift_poll {

using domain::shift::ShiftState;
using state::app_state::PosContext;

namespace {

void clear(const ShiftBarValues& v) {
    toolkit::reactive::batch([&] {
        v.shift.set(std::nullopt);
        v.sales.set(0);
        v.pending.set(0);
    });
}

Task<core::Result<std::size_t>> count_pending_invoices(core::Uuid shift_id) {
    auto env = application::app_env::expect_app_env();
    auto fetching = infrastructure::api::pending_payments_api::fetch_pending_for_shift(env.api, shift_id);
    auto fetched = co_await std::move(fetching);
    if (!fetched) co_return tl::unexpected(std::move(fetched).error());
    co_return fetched->rows.size();
}

Task<void> run_poll(PosContext ctx, ShiftPollServices services, ShiftBarValues values) {
    while (true) {
        auto pass = shift_poll_pass(ctx, services, values);
        co_await std::move(pass);
        co_await toolkit::async::sleep(poll_period);
    }
}

}  // namespace

bool may_see_pending(const std::optional<domain::auth::PosCashierIdentity>& session) {
    return session && (session->allows_partial_payments || session->allows_credit_payments);
}

ShiftPollServices shift_poll_services(const application::app_env::AppEnv& env) {
    return ShiftPollServices{
        [store = env.shift_store] { return store->get_active(); },
        [store = env.sale_store](core::Uuid shift_id) { return store->list_by_shift(shift_id); },
        [](core::Uuid shift_id) { return count_pending_invoices(shift_id); },
    };
}

Task<void> shift_poll_pass(PosContext ctx, ShiftPollServices services, ShiftBarValues values) {
    if (ctx.session.shift_state().get_untracked() != ShiftState::Open) {
        clear(values);
        co_return;
    }
    auto reading = services.active_shift();
    auto active = co_await std::move(reading);
    if (!active || !*active) {
        clear(values);
        co_return;
    }
    ShiftLocal shift = **active;
    auto listing = services.list_by_shift(shift.id);
    auto sales = co_await std::move(listing);
    toolkit::reactive::batch([&] {
        values.sales.set(sales ? sales->size() : 0);
        values.shift.set(shift);
    });
    if (!may_see_pending(ctx.session.cashier().get_untracked())) {
        values.pending.set(0);
        co_return;
    }
    auto counting = services.pending_count(shift.id);
    auto pending = co_await std::move(counting);
    values.pending.set(pending ? *pending : 0);
}

void spawn_shift_poll(PosContext ctx, ShiftPollServices services, ShiftBarValues values) {
    // Scoped: a bar that has gone stops polling (each new bar starts its own).
    toolkit::async::spawn_scoped([ctx, services, values] { return run_poll(ctx, services, values); });
}

}  // namespace quillmark_ui::ui::components::pos::shift_poll
