/*
 * Lists the active cart's lines as cards, or a hint when there are none, from one memo that both
 * the emptiness test and the list read.
 */
#include "ui/components/pos/cart_panel.hpp"

#include <vector>

#include "state/app_state.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "ui/components/pos/cart_item_row.hpp"

namespace quillmark_ui::ui::components::pos::cart_panel {

using namespace toolkit::dom;
using domain::cart::CartLine;

Node CartPanel() {
    auto ctx = state::app_state::expect_pos_context();
    // Copies just the lines out of the cart, so the list depends on them and not on the cart's
    // other fields.
    auto lines = toolkit::reactive::create_memo(
        [ctx] { return ctx.till.cart.with([](const auto& cart) { return cart.lines; }); });
    // One row per product: a scan builds its own line's row and leaves the others' as they are.
    return show(
        [lines] { return lines.with([](const auto& l) { return l.empty(); }); },
        [] {
            return div(cls("flex flex-col items-center justify-center gap-1 py-12 text-center"),
                       p(cls("text-slate-600 font-medium"), "El carrito está vacío"),
                       p(cls("text-sm text-slate-400"), "Escanea o selecciona productos"));
        },
        [lines] {
            // Rows are keyed by product id, so a row is matched to its product when the list
            // changes.
            return div(cls("flex flex-col gap-2"),
                       for_each([lines] { return lines.get(); },
                                [](const CartLine& line) { return line.product.id; },
                                [](toolkit::reactive::ReadSignal<CartLine> line,
                                   toolkit::reactive::ReadSignal<std::size_t>) {
                                    // CartItemRow draws a fixed copy, so reading the row's signal
                                    // inside dynamic is what redraws the card when its quantity,
                                    // price or discount changes.
                                    return dynamic([line] { return cart_item_row::CartItemRow(line.get()); });
                                }));
        });
}

}  // namespace quillmark_ui::ui::components::pos::cart_panel
