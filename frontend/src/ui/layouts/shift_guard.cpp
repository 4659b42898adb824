/*
 * Wraps a page with a reactive effect that sends it to the shift page, and with a panel that hides
 * it while the shift is unresolved. The two read separate signals, and the page can suspend the
 * first through the hold it finds in the context.
 */
#include "ui/layouts/shift_guard.hpp"

#include "state/app_state.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/context.hpp"
#include "toolkit/router/router.hpp"

namespace quillmark_ui::ui::layouts {

using namespace toolkit::dom;

Node ShiftGuard(Children children) {
    auto ctx = state::app_state::expect_pos_context();
    // Provided before `children()` runs below, so that the page can already find the hold while it
    // is being built.
    ShiftGuardHold hold{toolkit::reactive::create_signal(false)};
    toolkit::reactive::provide_context(hold);
    toolkit::reactive::create_effect([ctx, hold] {
        if (ctx.till.shift_missing.get() && !hold.held.get()) toolkit::router::navigate("/shift");
    });
    return div(cls("relative h-full min-h-0 flex flex-col"), children(),
               show([ctx] { return !ctx.session.shift_resolved().get(); },
                    [] {
                        return div(
                            cls("fixed inset-0 z-[60] flex items-center justify-center bg-slate-50"),
                            attr("role", "status"),
                            div(cls("flex items-center gap-3 text-slate-600"),
                                span(cls("inline-block w-5 h-5 rounded-full border-2 border-indigo-600 "
                                         "border-t-transparent animate-spin")),
                                span(cls("text-sm font-medium"), "Cargando turno…")));
                    }));
}

}  // namespace quillmark_ui::ui::layouts
