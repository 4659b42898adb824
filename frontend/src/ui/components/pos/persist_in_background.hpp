// persist_in_background: the sale screen's way of storing a tab after an edit: the save
// runs on its own and its result is ignored, so the view never waits on the store.
#pragma once

#include <utility>

#include "core/uuid.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::ui::components::pos::persist_in_background {

// persist_active_in_background: TabsState::persist_active, spawned; the tab is read when the
// spawned task starts.
inline void persist_active_in_background(state::app_state::PosContext ctx) {
    toolkit::async::spawn_local([ctx]() -> toolkit::async::Task<void> {
        auto saving = ctx.tabs.persist_active();
        (void)co_await std::move(saving);
    });
}

// persist_tab_in_background: TabsState::persist_tab for one tab, spawned.
inline void persist_tab_in_background(state::app_state::PosContext ctx, core::Uuid tab_id) {
    toolkit::async::spawn_local([ctx, tab_id]() -> toolkit::async::Task<void> {
        auto saving = ctx.tabs.persist_tab(tab_id);
        (void)co_await std::move(saving);
    });
}

}  // namespace quillmark_ui::ui::components::pos::persist_in_background
