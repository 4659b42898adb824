// supplier_selector: the search field, its floating list and the chip of the selection.
#include "ui/components/pos/supplier_selector.hpp"

#include <utility>

#include "application/services.hpp"
#include "application/suppliers.hpp"
#include "common/result/result.hpp"
#include "core/text.hpp"
#include "toolkit/async/resource.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/fn.hpp"
#include "ui/components/pos/supplier_quick_add_modal.hpp"

namespace quillmark_ui::ui::components::pos::supplier_selector {

using namespace toolkit::dom;
using application::debounced_search::DebouncedSearch;
using application::suppliers::Suppliers;
using toolkit::async::Task;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

// An empty string counts as absent, so callers do not print a separator with nothing beside it.
bool present(const std::optional<std::string>& s) {
    return s && !s->empty();
}

// Purely decorative: it is hidden from screen readers and lets clicks through to the input under
// it. It is placed against the `relative` box of SearchField, and the input's pl-9 padding leaves
// room for it.
Node magnifier() {
    return svg(attr("viewBox", "0 0 20 20"), attr("fill", "none"), attr("stroke", "currentColor"),
               attr("stroke-width", "2"), attr("aria-hidden", "true"),
               cls("w-4 h-4 absolute left-3 top-1/2 -translate-y-1/2 text-slate-400 pointer-events-none"),
               svg_circle(attr("cx", "9"), attr("cy", "9"), attr("r", "6")),
               svg_line(attr("x1", "13.5"), attr("y1", "13.5"), attr("x2", "18"), attr("y2", "18")));
}

}  // namespace

// With identification "900" and phone "300" the result is "900  ·  300"; with only the phone it is
// "300". With neither it is empty, which ResultOption takes as a sign to leave the line out.
std::string supplier_result_detail(const PosSupplier& s) {
    if (present(s.identification) && present(s.phone)) return *s.identification + "  ·  " + *s.phone;
    if (present(s.identification)) return *s.identification;
    if (present(s.phone)) return *s.phone;
    return {};
}

namespace {

// newest: the parties of one search; a search superseded by a newer one has none to show.
Task<Result<std::vector<PosSupplier>>> newest(std::shared_ptr<Suppliers> suppliers,
                                              std::shared_ptr<DebouncedSearch> typing, std::string query) {
    // A failed search returns its error from here. Otherwise `found` may hold no list, which is
    // the superseded case, and an empty one takes its place.
    QM_CO_AWAIT_TRY(found, suppliers->search(std::move(typing), std::move(query)));
    co_return found.value_or(std::vector<PosSupplier>{});
}

// SelectionChip: the party chosen, its kind and identification, and the button that clears
// the choice.
Node SelectionChip(const PosSupplier& party, const char* chip_class, toolkit::Fn<void()> clear) {
    // The identification brings its own separator, so a party without one shows just its kind,
    // with no dangling " · ".
    return div(
        cls(chip_class),
        div(cls("flex flex-col min-w-0"),
            span(cls("text-sm font-medium text-slate-900 break-words"), party.name),
            span(cls("text-xs text-slate-500"),
                 std::string(party.partner_type_label()) +
                     (present(party.identification) ? " · " + *party.identification : std::string()))),
        button(attr("type", "button"), attr("aria-label", "Quitar tercero"), attr("title", "Quitar tercero"),
               cls("w-8 h-8 shrink-0 rounded-full text-slate-500 hover:bg-white"),
               on("click", std::move(clear)), "×"));
}

// ResultOption: one party found: its name, its kind and its identification or phone.
Node ResultOption(const PosSupplier& s, toolkit::Fn<void(const PosSupplier&)> choose) {
    // The detail is computed once, as an option does not change after it is drawn. The click
    // handler copies the party, because `s` is only a reference and the click comes after this
    // function has returned.
    std::string detail = supplier_result_detail(s);
    return button(attr("type", "button"), attr("role", "option"),
                  cls("w-full text-left px-3 py-2 hover:bg-indigo-50 flex "
                      "flex-col gap-0.5 border-b border-slate-100"),
                  on("click", [choose, s] { choose(s); }),
                  span(cls("flex items-center justify-between gap-2"),
                       span(cls("font-medium text-slate-900 break-words"), s.name),
                       span(cls("text-[10px] uppercase tracking-wide "
                                "text-slate-500 shrink-0"),
                            std::string(s.partner_type_label()))),
                  detail.empty() ? Node::fragment({}) : span(cls("text-xs text-slate-500"), detail));
}

// What the list needs from SupplierSelector. `results` and `busy` are functions and not values, so
// the list follows the search as it advances without being rebuilt by its owner.
struct ResultListProps {
    Signal<std::string> search_text;
    toolkit::Fn<std::vector<PosSupplier>()> results;
    toolkit::Fn<bool()> busy;
    toolkit::Fn<void(const PosSupplier&)> choose;
    Signal<bool> quick_add_open;
};

// ResultList: the floating list: the search under way or without a match, the parties found
// and the quick add of a new one.
Node ResultList(ResultListProps l) {
    // Copied out of the props so that the closures below hold their own handles once `l` is gone.
    auto search_text = l.search_text;
    auto results = l.results;
    auto busy = l.busy;
    return div(attr("role", "listbox"),
               cls("absolute left-0 right-0 top-full mt-1 z-10 max-h-64 overflow-y-auto "
                   "rounded-lg border border-slate-200 bg-white shadow-lg text-sm"),
               show(busy, [] { return p(cls("px-3 py-2 text-slate-500"), "Buscando…"); }),
               show(
                   [search_text, results, busy] {
                       // "Sin coincidencias" needs a finished search, an empty result and a text
                       // long enough to have been searched. The 2 has to match the minimum in
                       // SupplierSelector: with "a" no search is made, so claiming there is no
                       // match would be untrue.
                       return !busy() && results().empty() && core::text::trim(search_text.get()).size() >= 2;
                   },
                   [] { return p(cls("px-3 py-2 text-slate-500"), "Sin coincidencias"); }),
               for_each(
                   results, [](const PosSupplier& s) { return s.id.to_string(); },
                   [choose = l.choose](const PosSupplier& s) { return ResultOption(s, choose); }),
               button(attr("type", "button"),
                      cls("w-full text-left px-3 py-2 font-medium text-indigo-700 "
                          "hover:bg-indigo-50"),
                      on("click", [open = l.quick_add_open] { open.set(true); }), "+ Crear nuevo proveedor"));
}

// `field_class` is a bare pointer kept by the props; SupplierSelector passes string literals,
// which live as long as the program. A pointer into a temporary string would dangle.
struct SearchFieldProps {
    const char* field_class;
    Signal<bool> list_open;
    ResultListProps list;
};

// SearchField: the search input and, while it is open, the list of what it found.
Node SearchField(SearchFieldProps f) {
    // The input shows search_text and writes each keystroke back to it. That is why emptying the
    // signal from outside, as choosing a party does, also empties the input.
    auto search_text = f.list.search_text;
    auto list_open = f.list_open;
    return div(cls("relative"), magnifier(),
               input(attr("type", "text"), attr("autocomplete", "off"),
                     attr("placeholder", "Buscar cliente o proveedor…"), cls(f.field_class),
                     prop("value", [search_text] { return search_text.get(); }),
                     on("input",
                        [search_text, list_open](Event& e) {
                            // Typing opens the list too, since the field may still have the focus
                            // after the list was closed, and then no new focus event would open
                            // it.
                            search_text.set(e.target_value());
                            list_open.set(true);
                        }),
                     on("focus", [list_open] { list_open.set(true); })),
               show([list_open] { return list_open.get(); }, [list = f.list] { return ResultList(list); }));
}

}  // namespace

// Typing changes search_text, which is the source of `found`; the list draws that result, and a
// click on an option writes the caller's `selected`, which swaps the search field for the chip.
// Clearing the chip swaps them back. This function keeps only the text, the two open flags and the
// search; the choice itself stays with the caller.
Node SupplierSelector(SupplierSelectorProps props) {
    auto selected = props.selected;
    const bool compact = props.compact;
    auto suppliers = application::services::use_service<Suppliers>();
    auto search_text = create_signal(std::string());
    auto list_open = create_signal(false);
    auto quick_add_open = create_signal(false);
    // Only the newest text fills the list: the answer for an older one is dropped.
    auto found = toolkit::async::resource(
        [search_text] { return search_text.get(); },
        [suppliers,
         typing = DebouncedSearch::new_arc()](std::string text) -> Task<Result<std::vector<PosSupplier>>> {
            // Under two characters after trimming, the answer is an empty list at once and the
            // server is not asked. This covers the empty text the field starts with, and " a " as
            // well, which trims to one character.
            if (core::text::trim(text).size() < 2)
                return toolkit::async::ready(Result<std::vector<PosSupplier>>(std::vector<PosSupplier>{}));
            // Every search of this selector shares one `typing` object, which is how a newer
            // search can supersede an older one.
            return newest(suppliers, typing, std::move(text));
        });

    // Used for a party picked from the list and for one just created. The text and the open flag
    // are reset as well, so the search field is empty and closed if it comes back later.
    auto choose = [=](const PosSupplier& party) {
        selected.set(party);
        search_text.set(std::string());
        list_open.set(false);
    };
    // Setting `selected` to nullopt brings the search field back; resetting the rest makes it
    // return empty, with its list closed.
    auto clear = [=] {
        selected.set(std::nullopt);
        search_text.set(std::string());
        list_open.set(false);
    };

    // Both variants keep pl-9 for the magnifier; compact only changes the corners, the text size
    // and the height.
    const char* field_class = compact ? "w-full rounded-xl border border-slate-300 pl-9 pr-3 py-3 text-base "
                                        "focus:outline-none focus:ring-2 focus:ring-indigo-500"
                                      : "w-full rounded-lg border border-slate-300 pl-9 pr-3 py-2 text-sm "
                                        "focus:outline-none focus:ring-2 focus:ring-indigo-500";
    const char* chip_class = compact ? "flex items-center justify-between gap-2 rounded-xl border "
                                       "border-indigo-200 bg-indigo-50 px-3 py-3"
                                     : "flex items-center justify-between gap-2 rounded-lg border "
                                       "border-indigo-200 bg-indigo-50 px-3 py-2";
    // Until there is a first answer `found` has no value, and the list is drawn as empty.
    ResultListProps list{.search_text = search_text,
                         .results = [found] { return found.value().value_or(std::vector<PosSupplier>{}); },
                         .busy = [found] { return found.loading(); },
                         .choose = choose,
                         .quick_add_open = quick_add_open};

    // The quick add sits beside the show and not inside the search field. Choosing the created
    // party removes that field, and the dialog must outlast it to finish closing and to keep its
    // form.
    return div(
        cls("relative"),
        show([selected] { return selected.get().has_value(); },
             [selected, chip_class, clear] {
                 // `value_or` only supplies a value for the type's sake: this branch is drawn
                 // while a party is selected.
                 return SelectionChip(selected.get_untracked().value_or(PosSupplier{}), chip_class, clear);
             },
             [field_class, list_open, list] {
                 return SearchField({.field_class = field_class, .list_open = list_open, .list = list});
             }),
        supplier_quick_add_modal::SupplierQuickAddModal(
            {.is_open = quick_add_open, .on_created = [choose](PosSupplier created) { choose(created); }}));
}

}  // namespace quillmark_ui::ui::components::pos::supplier_selector
