// layout: measuring the window and providing the answer.
#include "ui/platform/layout.hpp"

#include "toolkit/fn.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "toolkit/web/page.hpp"

namespace quillmark_ui::ui::platform {

namespace {
constexpr double compact_max_width = 768;
// Must stay above compact_max_width, so that a width of another type counts as wide.
constexpr double width_when_unknown = 1024;
}  // namespace

bool detect_runtime_compact_layout() {
    auto& page = toolkit::web::page();
    if (!page.has_window()) return false;
    auto width = page.inner_width();
    if (!width) return false;
    // The limit is inclusive: 768 gives compact, 769 gives desktop, and a non-numeric width
    // becomes 1024, also desktop.
    double w = width->type == toolkit::web::JsValue::Type::Number ? width->number : width_when_unknown;
    return w <= compact_max_width;
}

toolkit::dom::Node PosLayoutProvider(const toolkit::Fn<toolkit::dom::Node()>& children) {
    namespace r = toolkit::reactive;
    auto cell = r::create_signal(layout_at_compile_time());
    // Setting the same value would still rebuild every layout-dependent block once after the
    // first render.
    r::create_effect([cell] {
        // The untracked read keeps the effect from depending on the cell it writes, so it isn't
        // run again by its own change.
        auto measured = detect_runtime_compact_layout() ? PosLayout::Compact : PosLayout::Desktop;
        if (cell.get_untracked() != measured) cell.set(measured);
    });
    // Has to come before children(), because components built there look the cell up through
    // use_pos_layout_signal.
    r::provide_context(PosLayoutCtx{cell});
    return children();
}

toolkit::reactive::Signal<PosLayout> use_pos_layout_signal() {
    return toolkit::reactive::expect_context<PosLayoutCtx>().layout;
}

bool is_compact_layout() {
    return use_pos_layout_signal().get_untracked() == PosLayout::Compact;
}

}  // namespace quillmark_ui::ui::platform
