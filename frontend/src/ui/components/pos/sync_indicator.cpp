/*
 * Condenses the state of the sale uploads into one coloured pill in the header. pill_look is a
 * pure function that picks the tone and the text from the counters and the shop's reachability;
 * SyncIndicator feeds it from the session's signals, so the pill follows them by itself. A click
 * on the pill opens the queue dialog through a local flag. The session-expired cover hangs from
 * the same node but depends only on the authentication status, whatever the pill shows.
 */
#include "ui/components/pos/sync_indicator.hpp"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/signal.hpp"
#include "toolkit/router/router.hpp"
#include "ui/components/pos/session_expired_modal.hpp"
#include "ui/components/pos/sync_queue_modal.hpp"

namespace quillmark_ui::ui::components::pos::sync_indicator {

using namespace toolkit::dom;
using state::session_state::AuthStatus;
using state::session_state::SyncStatus;

// The order of the checks is the priority. With 3 pending and 2 failed, an unreachable shop gives
// "Sin conexión · 3 pendientes", and a reachable one gives "2 fallidas" without mentioning the 3.
PillLook pill_look(const SyncStatus& status, bool shop_reachable) {
    // Offline comes first: it is why sales wait, and what the cashier has to know now.
    if (!shop_reachable) {
        // With nothing waiting the count is left out, so "0 pendientes" is not shown.
        if (status.pending == 0) return {PillTone::Offline, "Sin conexión"};
        return {PillTone::Offline, fmt::format("Sin conexión · {} pendientes", status.pending)};
    }
    if (status.failed > 0) return {PillTone::Failed, fmt::format("{} fallidas", status.failed)};
    if (status.pending > 0) return {PillTone::Pending, fmt::format("{} pendientes", status.pending)};
    return {PillTone::Synced, "Sincronizado"};
}

Node SyncIndicator() {
    auto ctx = state::app_state::expect_pos_context();
    toolkit::reactive::Signal<bool> queue_open{false};
    // Reads both signals tracked, so whatever calls it runs again when the counters or the
    // reachability change.
    auto look = [ctx] {
        return pill_look(ctx.session.sync_status().get(), ctx.session.shop_reachable().get());
    };
    // The classes depend on the tone alone: going from 3 to 4 pending sales changes the text but
    // leaves the memo at Pending.
    auto tone = toolkit::reactive::create_memo([look] { return look().tone; });
    // Makes one condition per tone for class_if. The tones exclude each other, so one group of
    // colours applies at a time.
    auto is = [tone](PillTone t) { return [tone, t] { return tone.get() == t; }; };
    return span(
        cls("inline-flex shrink-0"),
        button(attr("type", "button"), attr("title", "Ver cola de sincronización"),
               cls("inline-flex items-center gap-1.5 whitespace-nowrap rounded-full border px-3 py-1 text-xs "
                   "font-semibold"),
               class_if("border-slate-300", is(PillTone::Offline)),
               class_if("bg-slate-100", is(PillTone::Offline)),
               class_if("text-slate-700", is(PillTone::Offline)),
               class_if("border-rose-200", is(PillTone::Failed)),
               class_if("bg-rose-50", is(PillTone::Failed)), class_if("text-rose-700", is(PillTone::Failed)),
               class_if("border-amber-200", is(PillTone::Pending)),
               class_if("bg-amber-50", is(PillTone::Pending)),
               class_if("text-amber-800", is(PillTone::Pending)),
               class_if("border-emerald-200", is(PillTone::Synced)),
               class_if("bg-emerald-50", is(PillTone::Synced)),
               class_if("text-emerald-700", is(PillTone::Synced)),
               on("click", [queue_open] { queue_open.set(true); }),
               span(cls("h-2 w-2 rounded-full"), class_if("bg-slate-500", is(PillTone::Offline)),
                    class_if("bg-rose-500", is(PillTone::Failed)),
                    class_if("bg-amber-500", is(PillTone::Pending)),
                    class_if("bg-emerald-500", is(PillTone::Synced)), attr("aria-hidden", "true")),
               span([look] { return look().text; })),
        sync_queue_modal::SyncQueueModal({.is_open = queue_open}),
        show([ctx] { return ctx.session.auth_status().get() == AuthStatus::Expired; },
             [] {
                 // Logging in again means going to the root route; the cover goes away when the
                 // status stops being Expired.
                 return session_expired_modal::SessionExpiredModal(
                     {.on_relogin = [] { toolkit::router::navigate("/"); }});
             }));
}

}  // namespace quillmark_ui::ui::components::pos::sync_indicator
