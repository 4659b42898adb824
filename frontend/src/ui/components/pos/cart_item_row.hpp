// cart_item_row: the card of one cart line: amounts, discount, unit price, and the buttons
// that open the line editor or remove the line.
#pragma once

#include "domain/cart.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components::pos::cart_item_row {

// CartItemRow: drawn from `line` as given; the caller rebuilds it when the cart changes.
toolkit::dom::Node CartItemRow(domain::cart::CartLine line);

}  // namespace quillmark_ui::ui::components::pos::cart_item_row
