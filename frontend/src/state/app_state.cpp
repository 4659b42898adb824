/*
 * Builds the bundle of state handles and passes it, and separately the clock, down the component
 * tree through the reactive context. The provide calls must run before the matching expect calls,
 * which look the value up by its type.
 */
#include "state/app_state.hpp"

#include <utility>

#include "infrastructure/storage/parked_store.hpp"
#include "infrastructure/wire_time.hpp"
#include "toolkit/reactive/context.hpp"

namespace quillmark_ui::state::app_state {

PosContext make_pos_context(std::shared_ptr<infrastructure::storage::parked_store::ParkedStore> parked_store,
                            Clock clock) {
    PosContext ctx{
        .session = {},
        .tabs = tabs_state::TabsState(std::move(parked_store), std::move(clock)),
        .catalog = {},
        .receipt = {},
        .till = {},
    };
    // Made after the rest of the bundle, because the selector is built from the session and tabs
    // handles already in `ctx`.
    ctx.till = till_selector::make_till_selector(ctx.session, ctx.tabs);
    return ctx;
}

PosContext provide_pos_context() {
    PosContext ctx = make_pos_context(infrastructure::storage::parked_store::build_default_store(),
                                      [] { return infrastructure::wire_time::utc_now(); });
    toolkit::reactive::provide_context(ctx);
    return ctx;
}

PosContext expect_pos_context() {
    return toolkit::reactive::expect_context<PosContext>();
}

namespace {
// ViewClock: the clock's own context key, so it is never mistaken for another function.
struct ViewClock {
    Clock now;
};
}  // namespace

void provide_clock(Clock clock) {
    toolkit::reactive::provide_context(ViewClock{std::move(clock)});
}

Clock expect_clock() {
    return toolkit::reactive::expect_context<ViewClock>().now;
}

}  // namespace quillmark_ui::state::app_state
