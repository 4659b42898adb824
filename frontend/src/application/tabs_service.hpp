// tabs_service: the open cart tabs of a shift, kept in PosContext and mirrored into the
// parked-cart store so that they survive a reload or a restart.
//
// Invariants: after any operation here succeeds the shift has at least one tab (closing
// the last one opens a fresh one), and a failed store call leaves the context as it was.
// A tab whose checkout mark names a sale already in the outbox was sold: loading drops it.
// Store writes (upsert, delete) run one after another in the order they were made, so a
// background save that is slow to land can never bring back a tab that was sold or closed.
#pragma once

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "infrastructure/task.hpp"
#include "state/app_state.hpp"

namespace quillmark_ui::application::tabs_service {

using core::Result;
using core::Uuid;
using infrastructure::Task;
using state::app_state::PosContext;

struct TabsService {
    // load_for_shift: the shift's stored tabs, or a new stored "Cuenta 1"; the first is active.
    static Task<Result<void>> load_for_shift(PosContext ctx, Uuid shift_id);
    // open_new_tab: stores and activates "Cuenta {n}", n = the open tabs plus one.
    static Task<Result<Uuid>> open_new_tab(PosContext ctx, Uuid shift_id);
    // switch_to: the Part's `switch` (a keyword here); the id is not checked.
    static void switch_to(PosContext ctx, Uuid tab_id);
    // close_tab: deletes the tab; closing the active one activates the first remaining tab,
    // or a new one when none remains.
    static Task<Result<void>> close_tab(PosContext ctx, Uuid tab_id, Uuid shift_id);
    // checkout_active: closes the active tab, if any.
    static Task<Result<void>> checkout_active(PosContext ctx, Uuid shift_id);
    // checkout_tab: takes a sold tab away by its id, whichever tab is active by then. It
    // leaves the screen even when its stored row cannot be deleted (the error is answered):
    // that row carries the sale's mark and the next load drops it.
    static Task<Result<void>> checkout_tab(PosContext ctx, Uuid tab_id, Uuid shift_id);
    // mark_checkout: records on the tab, and stores, the local id of the sale being charged
    // from it; none clears the mark.
    static Task<Result<void>> mark_checkout(PosContext ctx, Uuid tab_id, std::optional<Uuid> local_id);
    // persist_active / persist_tab: store the tab as it is now. The tab is read and its write
    // queued when called, not when the task is first resumed, so a save handed to
    // spawn_local keeps its place before a later close.
    static Task<Result<void>> persist_active(PosContext ctx);
    static Task<Result<void>> persist_tab(PosContext ctx, Uuid tab_id);
    // sync_customer_draft_from_active_tab: the active tab's customer, or the empty draft.
    static void sync_customer_draft_from_active_tab(PosContext ctx);
};

// HoldTabs: while it lives, a sale, an order or a layaway is being made from the tab, and
// the tabs bar neither switches, opens nor closes tabs.
class HoldTabs {
public:
    HoldTabs(PosContext ctx, Uuid tab_id) : ctx_(std::move(ctx)) { ctx_.checkout_tab_id.set(tab_id); }
    HoldTabs(const HoldTabs&) = delete;
    HoldTabs& operator=(const HoldTabs&) = delete;
    ~HoldTabs() { ctx_.checkout_tab_id.set(std::nullopt); }

private:
    PosContext ctx_;
};

}  // namespace quillmark_ui::application::tabs_service
