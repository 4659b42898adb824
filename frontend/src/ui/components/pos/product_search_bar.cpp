/*
 * Builds one text input bound to the caller's signal and places it either alone off screen or in
 * the full bar with icon, focus button and group filter. The same element reference serves the
 * initial focus, the counter-driven focus, the return of focus after a dialog and the key handler.
 * Typed text flows through the binding, and a submit key passes the current text to the caller.
 */
#include "ui/components/pos/product_search_bar.hpp"

#include <memory>

#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "ui/components/pos/category_filter.hpp"

namespace quillmark_ui::ui::components::pos::product_search_bar {

using namespace toolkit::dom;

namespace {

constexpr const char* magnifier_path = "M21 21l-4.35-4.35M10.5 18a7.5 7.5 0 1 1 0-15 7.5 7.5 0 0 1 0 15z";
constexpr const char* target_path = "M12 3v3m0 12v3M3 12h3m12 0h3M12 9a3 3 0 1 0 0 6 3 3 0 0 0 0-6z";

Node icon(const char* path, const char* classes) {
    return svg(attr("viewBox", "0 0 24 24"), attr("fill", "none"), attr("stroke", "currentColor"),
               attr("stroke-width", "2"), attr("stroke-linecap", "round"), attr("stroke-linejoin", "round"),
               attr("aria-hidden", "true"), attr("class", classes), svg_path(attr("d", path)));
}

}  // namespace

Node ProductSearchBar(ProductSearchBarProps props) {
    auto m = std::make_shared<ProductSearchBarProps>(std::move(props));
    ElementRef field;

    // The field is where the focus goes back when a dialog closes over a removed element.
    toolkit::dom::focus_home(field);
    if (m->autofocus) on_mount([field] { focus_when_free(field); });
    if (m->focus_nonce) {
        // The counter's first value is no change: only later ones move the focus. An open
        // dialog keeps the focus; the field takes it once the last one closes.
        auto seen = std::make_shared<std::optional<std::uint64_t>>();
        // For example, a counter that starts at 4 is just stored on the first run; when it becomes
        // 5, the stored 4 differs and the field takes the focus. The focus call runs untracked, so
        // signals read during it do not make this effect run again.
        toolkit::reactive::create_effect([m, field, seen] {
            auto nonce = m->focus_nonce();
            if (seen->has_value() && **seen != nonce)
                toolkit::reactive::untrack([&] { focus_when_free(field); });
            *seen = nonce;
        });
    }

    // Without `on_submit` the handler leaves before preventing anything, so Enter and Tab keep
    // their usual effect. With it, Tab must be stopped from moving on to the next control. The
    // focus is set after the callback, in case that moved it.
    auto submit_key = [m, field](Event& e) {
        if (!m->on_submit) return;
        if (!is_key(e, keys::enter) && !is_key(e, keys::tab)) return;
        e.prevent_default();
        m->on_submit(m->value.get_untracked());
        field.focus();
    };

    // Both layouts build their input here, but only one of them is built for a bar, so `field`
    // refers to a single element.
    auto make_input = [m, field, submit_key](const char* classes) {
        return input(ref(field), attr("type", "text"), attr("autocomplete", "off"),
                     attr("inputmode", "numeric"),
                     attr("placeholder", "Buscar por nombre o código de barras…"),
                     attr("aria-label", "Buscar producto"), cls(classes), bind_value(m->value),
                     on("keydown", submit_key));
    };

    // Moved off screen and not switched off with display none, because an element that is not
    // displayed cannot take the focus.
    if (m->visually_hidden)
        return div(cls("fixed -left-[10000px] top-0 w-px h-px overflow-hidden opacity-0"),
                   make_input("w-px h-px"));

    std::vector<Node> parts;
    parts.push_back(
        div(cls("relative"),
            icon(magnifier_path,
                 "pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 "
                 "w-5 h-5 text-slate-400"),
            make_input("w-full rounded-xl border border-slate-300 bg-white pl-10 pr-12 py-3 text-base "
                       "text-slate-900 placeholder:text-slate-400 focus:outline-none focus:ring-2 "
                       "focus:ring-indigo-500 focus:border-indigo-500"),
            button(attr("type", "button"), attr("title", "Enfocar búsqueda"),
                   attr("aria-label", "Enfocar búsqueda"),
                   cls("absolute right-2 top-1/2 -translate-y-1/2 w-9 h-9 rounded-lg flex items-center "
                       "justify-center text-slate-500 hover:bg-slate-100"),
                   on("click", [field] { field.focus(); }), icon(target_path, "w-5 h-5"))));
    // The filter needs both the groups and a place for the selection; with one missing it is left
    // out for good. With both, it shows while the group list is not empty.
    if (m->product_groups && m->selected_group_ids) {
        auto groups = m->product_groups;
        auto selected = *m->selected_group_ids;
        parts.push_back(show([groups] { return !groups().empty(); },
                             [groups, selected] {
                                 return category_filter::ProductGroupFilter({groups, selected});
                             }));
    }
    return div(cls("flex flex-col gap-2"), std::move(parts));
}

}  // namespace quillmark_ui::ui::components::pos::product_search_bar
