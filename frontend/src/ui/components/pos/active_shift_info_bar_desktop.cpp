/*
 * Shows a strip about the open shift, fed by a poll that fills a set of reactive values. The
 * component takes the page's context, starts the poll and then returns a view gated twice: first
 * on the shift being open, then on its data having arrived. The texts and counts are functions
 * over those values, so they update in place as the poll writes them. Two of the shortcuts depend
 * on the signed-in cashier.
 */
#include "ui/components/pos/active_shift_info_bar_desktop.hpp"

#include <utility>

#include <fmt/format.h>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/router/router.hpp"

namespace quillmark_ui::ui::components::pos::active_shift_info_bar_desktop {

using namespace toolkit::dom;

namespace {
const char* const shortcut_class =
    "rounded-lg border border-emerald-300 bg-white px-3 py-1 text-xs font-semibold text-emerald-800 "
    "hover:bg-emerald-100";

Node shortcut(toolkit::Fn<std::string()> label, const char* path) {
    // The handler keeps only the pointer, so the path must outlive the button; the callers here
    // pass string literals.
    return button(attr("type", "button"), cls(shortcut_class),
                  on("click", [path] { toolkit::router::navigate(path); }), std::move(label));
}
}  // namespace

std::string format_shift_opening(const core::DateTime& at) {
    auto d = at.date();
    // Day comes first and every part is zero-padded: 5 March 2024 at 9:07 gives "05/03/2024
    // 09:07".
    return fmt::format("{:02d}/{:02d}/{:04d} {:02d}:{:02d}", d.day, d.month, d.year, at.hour(), at.minute());
}

Node ActiveShiftInfoBarDesktop() {
    auto ctx = state::app_state::expect_pos_context();
    shift_poll::ShiftBarValues values;
    // Started once per component and outside the gated view, so hiding and showing the strip does
    // not start another poll.
    shift_poll::spawn_shift_poll(ctx, values);
    // A tracked read, so the inner view swaps when the first shift arrives or the value is
    // emptied.
    auto found = [values] { return values.shift.get().has_value(); };
    return show(
        [ctx] { return ctx.till.shift_open.get(); },
        [ctx, values, found] {
            // An open shift whose data has not arrived yet still draws the strip, with the
            // synchronising text in place of the details.
            return div(
                cls("print:hidden shrink-0"),
                show(
                    found,
                    [ctx, values] {
                        return div(
                            cls("flex flex-wrap items-center justify-between gap-2 border-b "
                                "border-emerald-200 "
                                "bg-emerald-50 px-4 py-1.5 text-sm text-emerald-900"),
                            div(cls("flex min-w-0 flex-wrap items-center gap-x-4 gap-y-0.5"),
                                span(cls("font-semibold"), "Turno abierto"), span([values] {
                                    // Held in a local so that the test and the use see the same
                                    // value; without a shift only the caption is left.
                                    auto shift = values.shift.get();
                                    return "Apertura: " +
                                           (shift ? format_shift_opening(shift->opened_at) : std::string());
                                }),
                                span([values] { return fmt::format("Ventas: {}", values.sales.get()); })),
                            div(cls("flex flex-wrap items-center gap-2"),
                                show(
                                    [ctx] {
                                        // Reads the cashier reactively, so the shortcut comes and
                                        // goes with whoever is signed in.
                                        return shift_poll::may_see_pending(ctx.session.cashier().get());
                                    },
                                    [values] {
                                        return shortcut(
                                            [values] {
                                                // The count is read inside the label function, so a
                                                // new value changes the text without rebuilding the
                                                // button.
                                                return fmt::format("Pagos pendientes ({})",
                                                                   values.pending.get());
                                            },
                                            "/pending-payments");
                                    }),
                                show(
                                    [ctx] {
                                        auto session = ctx.session.cashier().get();
                                        // The emptiness test comes first because the session is
                                        // dereferenced after it; with no cashier the shortcut is
                                        // hidden.
                                        return session && session->allows_layaway;
                                    },
                                    [] {
                                        return shortcut([] { return std::string("Apartados"); }, "/layaways");
                                    }),
                                shortcut([] { return std::string("Reporte / cierre"); }, "/report")));
                    },
                    [] {
                        return div(
                            cls("border-b border-slate-200 bg-slate-50 px-4 py-1.5 text-sm text-slate-500"),
                            "Sincronizando datos del turno…");
                    }));
        });
}

}  // namespace quillmark_ui::ui::components::pos::active_shift_info_bar_desktop
