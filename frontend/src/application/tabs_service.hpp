// tabs_service: the open cart tabs of a shift, kept in the tabs state and mirrored into
// the parked-cart store so that they survive a reload or a restart: loading, opening,
// closing and selling tabs, which wait on the store (and the outbox) before the state
// changes. A change to one tab stores itself (see tabs_state).
//
// Invariants: after any operation here succeeds the shift has at least one tab (closing
// the last one opens a fresh one), and a failed store call leaves the state as it was.
// A tab whose checkout mark names a sale already in the outbox was sold: loading drops it.
// Store writes (upsert, delete), these and the tabs' own, run one after another in the
// order they were made, so a save that is slow to land can never bring back a tab that was
// sold or closed.
#pragma once

#include "application/app_env.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::tabs_service {

using app_env::AppEnv;
using core::Result;
using core::Uuid;
using infrastructure::Task;

struct TabsService {
    // load_for_shift: the shift's stored tabs, or a new stored "Cuenta 1"; the first is active.
    static Task<Result<void>> load_for_shift(AppEnv env, Uuid shift_id);
    // open_new_tab: stores and activates "Cuenta {n}", n = the open tabs plus one.
    static Task<Result<Uuid>> open_new_tab(AppEnv env, Uuid shift_id);
    // close_tab: deletes the tab; closing the active one activates the first remaining tab,
    // or a new one when none remains.
    static Task<Result<void>> close_tab(AppEnv env, Uuid tab_id, Uuid shift_id);
    // checkout_active: closes the active tab, if any.
    static Task<Result<void>> checkout_active(AppEnv env, Uuid shift_id);
    // checkout_tab: takes a sold tab away by its id, whichever tab is active by then. It
    // leaves the screen even when its stored row cannot be deleted (the error is answered):
    // that row carries the sale's mark and the next load drops it.
    static Task<Result<void>> checkout_tab(AppEnv env, Uuid tab_id, Uuid shift_id);
};

}  // namespace quillmark_ui::application::tabs_service
