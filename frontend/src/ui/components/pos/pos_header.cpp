/*
 * Lays out one flex row in which the open carts take the width that is left and the other parts
 * keep their size. PosHeader passes the standard carts bar to PosHeaderWith, which accepts any
 * node in that place. The two flags are read separately for the marks and together, as `busy`, for
 * the refresh button's disabled state, spin and click check.
 */
#include "ui/components/pos/pos_header.hpp"

#include <memory>
#include <utility>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "ui/components/nav_link.hpp"
#include "ui/components/pos/sections.hpp"
#include "ui/components/pos/sync_indicator.hpp"
#include "ui/components/pos/tabs_bar.hpp"

namespace quillmark_ui::ui::components::pos::pos_header {

using namespace toolkit::dom;

namespace {
constexpr std::string_view refresh_icon = "M21 12a9 9 0 1 1-2.6-6.4M21 4v5h-5";
constexpr std::string_view sales_icon = "M4 19h16M7 16V9m5 7V5m5 11v-4";

// `label` and `title` are kept as bare pointers and read each time the mark appears, so they must
// outlive the header; string literals do.
Node busy_mark(toolkit::Fn<bool()> when, const char* label, const char* title) {
    return show(std::move(when), [label, title] {
        return span(
            cls("inline-flex shrink-0 items-center gap-1 text-xs text-slate-500"), attr("title", title),
            span(cls("h-3 w-3 animate-spin rounded-full border-2 border-slate-300 border-t-indigo-600"),
                 attr("aria-hidden", "true")),
            label);
    });
}
}  // namespace

Node PosHeader(PosHeaderProps props) {
    return PosHeaderWith(std::move(props), tabs_bar::TabsBar());
}

Node PosHeaderWith(PosHeaderProps props, Node tabs) {
    // The handlers and reactive readers run long after this call returns, so they share ownership
    // of the props instead of referring to the parameter.
    auto p = std::make_shared<PosHeaderProps>(std::move(props));
    auto busy = [p] { return p->session_syncing() || p->catalog_loading(); };
    // Stays an empty node without `on_refresh`. The choice is made once, while the row is built.
    Node refresh;
    if (p->on_refresh) {
        refresh = button(attr("type", "button"), attr("title", "Actualizar productos y configuración"),
                         attr("aria-label", "Actualizar productos y configuración"),
                         cls("shrink-0 rounded-lg p-2 text-slate-600 hover:bg-slate-100 disabled:opacity-50"),
                         prop("disabled", busy),
                         on("click",
                            [p, busy] {
                                // Asked again at the click itself, so a refresh is not started
                                // over a running one even if the disabled property has not caught
                                // up.
                                if (!busy()) p->on_refresh();
                            }),
                         span(cls("block"), class_if("animate-spin", busy),
                              sections::section_icon(refresh_icon, "w-5 h-5")));
    }
    return header(cls("flex items-center gap-2 border-b border-slate-200 bg-white px-3 py-2"),
                  div(cls("min-w-0 flex-1"), std::move(tabs)), std::move(refresh),
                  busy_mark([p] { return p->session_syncing(); }, "Config", "Sincronizando configuración"),
                  busy_mark([p] { return p->catalog_loading(); }, "Catálogo", "Sincronizando catálogo"),
                  a(attr("href", "/shift/sales"), attr("title", "Ventas del turno"),
                    cls("inline-flex shrink-0 items-center gap-1 rounded-lg px-2 py-1.5 text-sm font-medium "
                        "text-slate-700 hover:bg-slate-100"),
                    on_navigate("/shift/sales"), sections::section_icon(sales_icon, "w-4 h-4"), "Ventas"),
                  sync_indicator::SyncIndicator());
}

}  // namespace quillmark_ui::ui::components::pos::pos_header
