// persist_in_background: the sale screen's way of storing a tab after an edit: the save
// runs on its own and its result is ignored, so the view never waits on the store.
#pragma once

#include <utility>

#include "application/tabs_service.hpp"
#include "core/uuid.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::ui::components::pos::persist_in_background {

// persist_active_in_background: TabsService::persist_active, spawned; the tab is read now.
inline void persist_active_in_background(state::app_state::PosContext ctx) {
    toolkit::async::spawn_local([ctx]() -> toolkit::async::Task<void> {
        auto saving = application::tabs_service::TabsService::persist_active(ctx);
        (void)co_await std::move(saving);
    });
}

// persist_tab_in_background: TabsService::persist_tab for one tab, spawned.
inline void persist_tab_in_background(state::app_state::PosContext ctx, core::Uuid tab_id) {
    toolkit::async::spawn_local([ctx, tab_id]() -> toolkit::async::Task<void> {
        auto saving = application::tabs_service::TabsService::persist_tab(ctx, tab_id);
        (void)co_await std::move(saving);
    });
}

}  // namespace quillmark_ui::ui::components::pos::persist_in_background
