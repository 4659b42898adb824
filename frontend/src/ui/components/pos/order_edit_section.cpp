/*
 * Renders the order editor: a search bar, a feedback line, matching products, the editable lines
 * and a save button. Each change copies the current lines out of the shared signal, runs one of
 * the order edit rules on the copy and sets the signal again, from which the rows redraw.
 * Feedback, search text and focus counter are signals from the props too, so the owner can see
 * them. Saving is left to the owner's `on_save`.
 */
#include "ui/components/pos/order_edit_section.hpp"

#include <memory>

#include "core/money.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/computation.hpp"
#include "ui/components/pos/product_search_bar.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::order_edit_section {

using namespace toolkit::dom;
using namespace order_edit_rules;
using core::money::format_cop_columbia;
using domain::cart::CartLine;
using domain::product::CatalogProduct;
using toolkit::reactive::create_signal;
using toolkit::reactive::ReadSignal;

namespace {

std::string quantity_text(const CartLine& line) {
    return core::money::typed_text(line.quantity);
}

// EditLineRow: one edited line. The quantity field applies every readable quantity as it
// is typed; leaving the field shows the stored quantity again.
Node EditLineRow(std::shared_ptr<OrderEditSectionProps> m, ReadSignal<CartLine> line) {
    // Read once without tracking: rows are keyed by product id, so a row keeps the same product
    // for its whole life.
    auto id = line.get_untracked().product.id;
    // The field has its own text signal, apart from the stored quantity, so unfinished or refused
    // text can stay visible while the line keeps its last accepted value.
    auto typed = create_signal(quantity_text(line.get_untracked()));
    // A scan that adds one more to this line shows in the field, but a text that already
    // reads as the stored quantity ("2," while typing "2,5") is left alone.
    toolkit::reactive::create_effect([line, typed] {
        // Only `line` is tracked; `typed` is read untracked, so typing alone does not rerun the
        // effect. If a scan takes the stored quantity from 2 to 3 while the field says "2", the
        // values differ and the field becomes "3".
        auto stored = line.get().quantity;
        auto shown = core::money::parse_initial_cash(typed.get_untracked());
        if (!shown || *shown != stored) typed.set(quantity_text(line.get_untracked()));
    });
    auto apply = [m, id](Event& e) {
        // Works on a copy, so a refused quantity never reaches the signal.
        auto all = m->lines.get_untracked();
        auto changed = set_edit_quantity(all, id, e.target_value());
        if (changed.applied) {
            m->lines.set(std::move(all));
            // An accepted quantity clears an earlier message, such as the stock refusal of the
            // previous keystroke.
            m->feedback.set(std::nullopt);
        } else if (changed.feedback) {
            m->feedback.set(changed.feedback);
        }
    };
    return li(cls("flex flex-wrap items-center gap-2 px-3 py-2 border-t border-slate-100 first:border-t-0"),
              span(cls("flex-1 min-w-[8rem] text-sm text-slate-800 break-words"),
                   [line] { return line.get().product.name; }),
              input(attr("type", "text"), attr("inputmode", "decimal"),
                    attr("aria-label", [line] { return "Cantidad de " + line.get().product.name; }),
                    cls("w-20 rounded-lg border border-slate-300 px-2 py-1 text-right text-sm text-slate-900 "
                        "focus:outline-none focus:ring-2 focus:ring-indigo-500"),
                    bind_value(typed), on("input", apply),
                    on("change", [line, typed] { typed.set(quantity_text(line.get_untracked())); })),
              span(cls("w-24 text-right text-sm text-slate-900"),
                   [line] {
                       // The total can fail to compute; a dash then stands in its place, and the
                       // row stays editable.
                       auto total = line.get().discounted_total();
                       return total ? format_cop_columbia(*total) : std::string("—");
                   }),
              button(attr("type", "button"), attr("title", "Quitar de la orden"),
                     cls("px-2 py-1 rounded-lg border border-red-200 text-sm text-red-700 hover:bg-red-50 "
                         "disabled:opacity-50"),
                     attr("disabled", [m] { return m->saving(); }),
                     on("click",
                        [m, id] {
                            // The lines are read at the click, not when the row was built, so
                            // edits made to other rows since then are kept.
                            auto all = m->lines.get_untracked();
                            remove_from_edit(all, id);
                            m->lines.set(std::move(all));
                        }),
                     "Quitar"));
}

}  // namespace

Node OrderEditSection(OrderEditSectionProps props) {
    auto m = std::make_shared<OrderEditSectionProps>(std::move(props));

    // Shared by the result buttons; a submitted text goes through `submit` instead.
    auto add = [m](const CatalogProduct& product) {
        auto all = m->lines.get_untracked();
        auto refused = add_to_edit(all, product);
        // Set in both cases: a refusal shows its message, and a successful add clears the one left
        // from before.
        m->feedback.set(refused);
        if (!refused) m->lines.set(std::move(all));
    };
    auto submit = [m](std::string text) {
        auto all = m->lines.get_untracked();
        // The catalogue is read without tracking, since a submit needs only its present contents.
        auto submitted = submit_edit_search(all, toolkit::reactive::untrack(m->catalog), text);
        m->lines.set(std::move(all));
        // Also true when the product was found but refused for stock, so the field is ready for
        // the next scan either way.
        if (submitted.one_product) {
            m->search.set(std::string());
            // A counter, not a flag, so that two scans in a row each give the search bar a new
            // value to react to.
            m->focus_counter.set(m->focus_counter.get_untracked() + 1);
        }
        // Without new feedback the earlier message stays on screen.
        if (submitted.feedback) m->feedback.set(submitted.feedback);
    };

    return div(
        cls("flex flex-col gap-3 rounded-xl border border-indigo-200 bg-indigo-50/40 p-3"),
        product_search_bar::ProductSearchBar(
            {.value = m->search, .on_submit = submit, .focus_nonce = [m] { return m->focus_counter.get(); }}),
        show([m] { return m->feedback.get().has_value(); },
             [m] {
                 // The fallback to a blank feedback covers a read made after the signal has been
                 // cleared, where there would be no value to open.
                 auto text = [m] { return m->feedback.get().value_or(EditFeedback{}).text; };
                 // Success picks the green box and anything else the amber one. Both take the same
                 // `text` closure, so a new message of the same kind only changes the text.
                 return show([m] { return m->feedback.get().value_or(EditFeedback{}).success; },
                             [text] {
                                 return div(
                                     cls("rounded-lg border border-emerald-200 bg-emerald-50 px-3 py-2 "
                                         "text-sm text-emerald-800 break-words"),
                                     text);
                             },
                             [text] {
                                 return div(cls("rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 "
                                                "text-sm text-amber-800 break-words"),
                                            text);
                             });
             }),
        div(cls("grid grid-cols-1 gap-2 sm:grid-cols-2"),
            for_each([m] { return edit_search_results(m->catalog(), m->search.get()); },
                     [](const CatalogProduct& p) { return p.id; },
                     [m, add](const CatalogProduct& p) {
                         // The button holds its own copy of the product, so a click does not
                         // depend on the filtered list it was drawn from.
                         return button(attr("type", "button"),
                                       cls("rounded-lg border border-slate-200 bg-white px-3 py-2 text-left "
                                           "text-sm text-slate-800 hover:border-indigo-400 break-words"),
                                       on("click",
                                          [m, add, p] {
                                              add(p);
                                              // Cleared even when the add was refused; the reason
                                              // stays visible because it lives in the feedback
                                              // signal.
                                              m->search.set(std::string());
                                          }),
                                       p.name);
                     })),
        ul(cls("rounded-xl border border-slate-200 bg-white"),
           for_each(
               [m] { return m->lines.get(); }, [](const CartLine& l) { return l.product.id; },
               [m](ReadSignal<CartLine> line, ReadSignal<std::size_t>) { return EditLineRow(m, line); })),
        kit::Button(
            {.label =
                 [m] { return m->saving() ? std::string("Guardando…") : std::string("Guardar cambios"); },
             .on_click = [m] { m->on_save(); },
             .disabled = [m] { return m->saving(); },
             .place = "self-end"}));
}

}  // namespace quillmark_ui::ui::components::pos::order_edit_section
