// cart_service: the four cart edits the views apply to the active tab's cart. They only
// change the cart they are given; the tabs state's mutator that applies one stores the tab.
#pragma once

#include <optional>

#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/product.hpp"

namespace quillmark_ui::application::cart_service {

using core::Decimal;
using core::Uuid;
using domain::cart::PosCart;
using domain::product::CatalogProduct;

struct CartService {
    // add: one unit more of the product (a new line when it is not in the cart). An overflow
    // of the quantity leaves the cart as it was.
    static void add(PosCart& cart, CatalogProduct product);
    static void remove(PosCart& cart, const Uuid& product_id);
    static void set_quantity(PosCart& cart, const Uuid& product_id, const Decimal& quantity);
    static void set_override_price(PosCart& cart, const Uuid& product_id,
                                   const std::optional<Decimal>& price);
};

}  // namespace quillmark_ui::application::cart_service
