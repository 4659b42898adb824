/*
 * Renders a small pill with the opening time and sale count of the current shift, from values that
 * a poll started here keeps fresh. Two nested conditions pick the view: a till without an open
 * shift renders nothing, an open shift not yet read gives a placeholder, and a shift that was read
 * gives the pill. The views only read the signals; the poll writes them.
 */
#include "ui/components/pos/shift_info_chip_compact.hpp"

#include <utility>

#include <fmt/format.h>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::components::pos::shift_info_chip_compact {

using namespace toolkit::dom;

// Day comes before month, each part padded to two digits: 5 March at 09:07 gives "05/03 09:07".
std::string format_chip_opening(const core::DateTime& at) {
    auto d = at.date();
    return fmt::format("{:02d}/{:02d} {:02d}:{:02d}", d.day, d.month, at.hour(), at.minute());
}

Node ShiftInfoChipCompact() {
    auto ctx = state::app_state::expect_pos_context();
    shift_poll::ShiftBarValues values;
    // The poll and the views hold copies of values that share the same signals, so what the poll
    // sets appears here.
    shift_poll::spawn_shift_poll(ctx, values);
    return show(
        [ctx] { return ctx.till.shift_open.get(); },
        [values] {
            return div(
                cls("print:hidden shrink-0 px-3 py-1"),
                show([values] { return values.shift.get().has_value(); },
                     [values] {
                         return div(
                             cls("inline-flex max-w-full items-center gap-2 rounded-full border "
                                 "border-emerald-200 bg-emerald-50 px-3 py-1 text-xs text-emerald-900"),
                             span(cls("font-semibold"), "Turno abierto"), span(cls("truncate"), [values] {
                                 auto shift = values.shift.get();
                                 return fmt::format("{} · Ventas {}",
                                                    shift ? format_chip_opening(shift->opened_at) : "",
                                                    values.sales.get());
                             }));
                     },
                     [] {
                         return div(
                             cls("inline-flex rounded-full bg-slate-100 px-3 py-1 text-xs text-slate-500"),
                             "Sincronizando turno…");
                     }));
        });
}

}  // namespace quillmark_ui::ui::components::pos::shift_info_chip_compact
