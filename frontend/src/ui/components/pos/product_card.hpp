// product_card: one product tile of the grid; the whole tile is one button. A product
// without stock can still be clicked: the caller's add rule decides what happens.
#pragma once

#include "domain/product.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::product_card {

using domain::product::CatalogProduct;

struct ProductCardProps {
    CatalogProduct product;
    toolkit::Fn<void(CatalogProduct)> on_add;
};

toolkit::dom::Node ProductCard(ProductCardProps props);

}  // namespace quillmark_ui::ui::components::pos::product_card
