// product_grid: the products in the given order, two a row on narrow screens and up to five
// on wide ones, in a scrolling area of its own. Only the rows in and near the visible part
// exist in the page, so a catalogue of tens of thousands scrolls and filters as one of a
// hundred; the rows before and after are the area's padding, one measured row pitch each.
// Tiles are keyed by their product's place in the catalogue: a tile that stays in view when
// the list or the scroll changes is kept as it is, never rebuilt.
#pragma once

#include <cstddef>
#include <memory>

#include "application/catalog_service.hpp"
#include "domain/product.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::product_grid {

using application::catalog_service::ShownProducts;
using domain::product::CatalogProduct;

struct ProductGridProps {
    toolkit::Fn<std::shared_ptr<const ShownProducts>()> products;  // reactive, never null
    toolkit::Fn<void(CatalogProduct)> on_add;
};

toolkit::dom::Node ProductGrid(ProductGridProps props);

// GridWindow: the rows a scrolled grid builds, [first_row, end_row).
struct GridWindow {
    std::size_t first_row = 0;
    std::size_t end_row = 0;
    friend bool operator==(const GridWindow&, const GridWindow&) = default;
};

// spare_rows: the rows built beyond each edge of the view, so a scroll shows built tiles.
inline constexpr std::size_t spare_rows = 3;
// unmeasured_rows: the rows built before the first measurement: a tall screen's worth.
inline constexpr std::size_t unmeasured_rows = 6;

// grid_window: for `count` products in `columns` columns whose rows lie `pitch` apart (a
// row's height and the gap), the rows a view `view_height` high and scrolled by `scroll_top`
// shows, with `spare_rows` more on each side. Not yet measured (a pitch or view of 0): the
// first `unmeasured_rows`.
GridWindow grid_window(std::size_t count, std::size_t columns, double pitch, double scroll_top,
                       double view_height);

}  // namespace quillmark_ui::ui::components::pos::product_grid
