#include "ui/components/pos/product_grid.hpp"

#include "toolkit/dom/tags.hpp"
#include "ui/components/pos/product_card.hpp"

namespace quillmark_ui::ui::components::pos::product_grid {

using namespace toolkit::dom;

Node ProductGrid(ProductGridProps props) {
    std::vector<Node> tiles;
    tiles.reserve(props.products.size());
    for (auto& product : props.products)
        tiles.push_back(product_card::ProductCard({std::move(product), props.on_add}));
    return div(cls("grid grid-cols-2 sm:grid-cols-3 lg:grid-cols-4 xl:grid-cols-5 gap-3"), std::move(tiles));
}

}  // namespace quillmark_ui::ui::components::pos::product_grid
