// product_grid: the products in the given order, two a row on narrow screens and up to
// five on wide ones. The caller rebuilds it when its product list changes.
#pragma once

#include <vector>

#include "domain/product.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::product_grid {

using domain::product::CatalogProduct;

struct ProductGridProps {
    std::vector<CatalogProduct> products;
    toolkit::Fn<void(CatalogProduct)> on_add;
};

toolkit::dom::Node ProductGrid(ProductGridProps props);

}  // namespace quillmark_ui::ui::components::pos::product_grid
