// searchable_list: the field and its list of matches.
#include "ui/components/pos/searchable_list.hpp"

#include <memory>

#include "toolkit/dom/control.hpp"

namespace quillmark_ui::ui::components::pos::searchable_list {

using namespace toolkit::dom;

namespace {

// The list is positioned against the "relative" wrapper and floats over what follows, so opening
// it doesn't push the dialog's content down; long lists scroll inside it.
const char* const list_class =
    "absolute left-0 right-0 top-full mt-1 z-10 max-h-56 overflow-y-auto rounded-lg border border-slate-200 "
    "bg-white shadow-lg text-sm";

}  // namespace

// The handlers and reactive blocks outlive this call, so the props move into one shared object
// they all hold. Nothing here closes the list: choice_entries does it after a choice, or the
// caller clears list_open.
Node SearchableList(SearchableListProps props) {
    auto s = std::make_shared<SearchableListProps>(std::move(props));
    auto query = s->query;
    auto list_open = s->list_open;
    return div(cls("relative"),
               input(attr("type", "text"), attr("autocomplete", "off"), attr("placeholder", s->placeholder),
                     cls(field_class), prop("value", [query] { return query.get(); }),
                     on("input",
                        [s](Event& e) {
                            std::string text = e.target_value();
                            s->query.set(text);
                            s->list_open.set(true);
                            // Runs last, so a callback that reads `query` finds the new text.
                            if (s->on_typed) s->on_typed(text);
                        }),
                     on("focus", [list_open] { list_open.set(true); })),
               show([list_open] { return list_open.get(); },
                    [s] {
                        return div(cls(list_class), attr("role", "listbox"), dynamic([s] {
                                       // Asked before the entries, so a running search hides old
                                       // rows and entries() isn't called until it ends.
                                       if (s->searching && s->searching())
                                           return p(cls("px-3 py-2 text-slate-500"), "Buscando…");
                                       auto rows = s->entries();
                                       if (rows.empty())
                                           return p(cls("px-3 py-2 text-slate-500"), "Sin coincidencias");
                                       return Node::fragment(std::move(rows));
                                   }));
                    }));
}

}  // namespace quillmark_ui::ui::components::pos::searchable_list
