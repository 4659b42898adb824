// searchable_list: the text field of the cash dialogs whose list of matches opens under it
// when the cashier focuses it or types, with "Sin coincidencias" when nothing matches. What
// an entry holds and what choosing it does belong to the caller.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "toolkit/dom/element.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::searchable_list {

// field_class: the look of every text field and select of the cash dialogs.
inline constexpr const char* field_class =
    "w-full rounded-lg border border-slate-300 px-3 py-2 text-sm text-slate-900 focus:outline-none "
    "focus:ring-2 focus:ring-indigo-500";
inline constexpr const char* entry_class =
    "w-full text-left px-3 py-2 hover:bg-indigo-50 border-b border-slate-100";

struct SearchableListProps {
    std::string placeholder;
    toolkit::reactive::Signal<std::string> query;
    toolkit::reactive::Signal<bool> list_open;
    // on_typed: after the typed text is in `query` and the list is open; may be empty.
    toolkit::Fn<void(const std::string& text)> on_typed;
    // searching: while true the list says "Buscando…"; may be empty.
    toolkit::Fn<bool()> searching;
    // entries: the list's rows, read reactively (built with list_entry).
    toolkit::Fn<std::vector<toolkit::dom::Node>()> entries;
};

toolkit::dom::Node SearchableList(SearchableListProps props);

// list_entry: one option of the list; a click runs `on_choose`.
template <class F, class... Content>
toolkit::dom::Node list_entry(F on_choose, Content&&... content) {
    using namespace toolkit::dom;
    return button(attr("type", "button"), attr("role", "option"), cls(entry_class),
                  on("click", std::move(on_choose)), std::forward<Content>(content)...);
}

// choice_entries: one entry per item showing `label(item)`; choosing one runs
// `chosen(item)`, puts its label in `query` and closes the list.
template <class T, class Label, class Chosen>
std::vector<toolkit::dom::Node> choice_entries(const std::vector<T>& items, Label label, Chosen chosen,
                                               toolkit::reactive::Signal<std::string> query,
                                               toolkit::reactive::Signal<bool> list_open) {
    std::vector<toolkit::dom::Node> rows;
    rows.reserve(items.size());
    for (const auto& item : items)
        rows.push_back(list_entry(
            [label, chosen, query, list_open, item] {
                chosen(item);
                query.set(label(item));
                list_open.set(false);
            },
            label(item)));
    return rows;
}

}  // namespace quillmark_ui::ui::components::pos::searchable_list
