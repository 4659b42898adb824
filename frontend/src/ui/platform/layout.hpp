// layout: which of the two layouts applies (desktop for a wide window, compact for a
// narrow one) and how the pages below a page shell learn it.
// Invariant: a provider measures the window once, in an effect after its first render;
// resizing never changes the layout of pages already shown.
#pragma once

#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::platform {

enum class PosLayout { Desktop, Compact };

// PosLayoutCtx: what PosLayoutProvider places in the component tree; copies share the cell.
struct PosLayoutCtx {
    toolkit::reactive::Signal<PosLayout> layout;
};

// detect_runtime_compact_layout: true when the window's inner width is at most 768 CSS
// pixels; no window, a failed read or a width that is not a number count as wide.
bool detect_runtime_compact_layout();

// layout_at_compile_time: the layout assumed before the window is measured.
constexpr PosLayout layout_at_compile_time() {
    return PosLayout::Desktop;
}

// PosLayoutProvider: gives `children` a layout cell, measured after the first render.
toolkit::dom::Node PosLayoutProvider(const toolkit::Fn<toolkit::dom::Node()>& children);

// use_pos_layout_signal: the cell of the nearest provider; none above is a programming error.
toolkit::reactive::Signal<PosLayout> use_pos_layout_signal();

// is_compact_layout: reads that cell once, without subscribing.
bool is_compact_layout();

}  // namespace quillmark_ui::ui::platform
