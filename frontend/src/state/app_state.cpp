#include "state/app_state.hpp"

#include <utility>

#include "infrastructure/storage/parked_store.hpp"
#include "infrastructure/wire_time.hpp"
#include "toolkit/reactive/context.hpp"

namespace quillmark_ui::state::app_state {

PosContext make_pos_context(std::shared_ptr<infrastructure::storage::parked_store::ParkedStore> parked_store,
                            Clock clock) {
    return PosContext{
        .session = {},
        .tabs = tabs_state::TabsState(std::move(parked_store), std::move(clock)),
        .catalog = {},
        .receipt = {},
    };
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

}  // namespace quillmark_ui::state::app_state
