#include "ui/components/pos/product_grid.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/async/frames.hpp"
#include "toolkit/dom/backend.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/element.hpp"
#include "toolkit/dom/tags.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/product_card.hpp"

namespace quillmark_ui::ui::components::pos::product_grid {

using namespace toolkit::dom;
using toolkit::reactive::create_memo;
using toolkit::reactive::Signal;

GridWindow grid_window(std::size_t count, std::size_t columns, double pitch, double scroll_top,
                       double view_height) {
    columns = std::max<std::size_t>(columns, 1);
    const std::size_t rows = (count + columns - 1) / columns;
    if (pitch <= 0 || view_height <= 0) return {0, std::min(rows, unmeasured_rows)};
    const auto top = static_cast<std::size_t>(std::max(0.0, std::floor(scroll_top / pitch)));
    const auto bottom =
        static_cast<std::size_t>(std::max(0.0, std::ceil((scroll_top + view_height) / pitch)));
    const std::size_t first = std::min(rows, top > spare_rows ? top - spare_rows : 0);
    const std::size_t end = std::min(rows, bottom + spare_rows);
    return {first, std::max(first, end)};
}

namespace {

// Layout: what the last measurement read.
struct Layout {
    std::size_t columns = 0;  // 0: not yet measured
    double pitch = 0;
    double scroll_top = 0;
    double view_height = 0;
};

// columns_of: the measured column count; before a measurement, the widest layout's.
std::size_t columns_of(const Layout& l) {
    return l.columns ? l.columns : 5;
}

std::size_t row_count(std::size_t count, std::size_t columns) {
    return (count + columns - 1) / columns;
}

// GridTile: one built tile: a product by its place in the list it came from.
struct GridTile {
    domain::product::CatalogList all;
    std::uint32_t position = 0;
    friend bool operator==(const GridTile&, const GridTile&) = default;
};

std::string px(double value) {
    return std::to_string(static_cast<long long>(std::lround(value))) + "px";
}

// near: equal within half a pixel (layout answers fractions that wobble).
bool near(double a, double b) {
    return std::abs(a - b) < 0.5;
}

}  // namespace

Node ProductGrid(ProductGridProps props) {
    ElementRef scroller;
    ElementRef grid;
    auto layout = toolkit::reactive::create_signal(Layout{});
    auto products = std::move(props.products);
    auto columns = create_memo([layout] { return columns_of(layout.get()); });
    auto window = create_memo([products, layout, columns] {
        const auto l = layout.get();
        return grid_window(products()->size(), columns.get(), l.pitch, l.scroll_top, l.view_height);
    });
    auto tiles = create_memo([products, window, columns] {
        const auto shown = products();
        const auto w = window.get();
        const std::size_t from = std::min(shown->size(), w.first_row * columns.get());
        const std::size_t to = std::min(shown->size(), w.end_row * columns.get());
        std::vector<GridTile> out;
        out.reserve(to - from);
        for (std::size_t i = from; i < to; ++i) out.push_back({shown->all, shown->positions[i]});
        return out;
    });

    // measure: reads the scroll, the view and, once tiles are placed, the column count and the
    // row pitch (the built rows' height over their number).
    auto measure = [scroller, grid, layout, window, products] {
        if (!scroller.id() || !grid.id()) return;
        const Box view = backend().box(scroller.id());
        const Box g = backend().box(grid.id());
        const Layout now = layout.get_untracked();
        Layout next = now;
        next.scroll_top = view.scroll_top;
        next.view_height = view.client_height;
        if (g.grid_columns > 0) next.columns = static_cast<std::size_t>(g.grid_columns);
        // The pitch from the rows built under the columns they were built for.
        const auto w = window.get_untracked();
        const std::size_t columns = columns_of(now);
        const std::size_t count = products()->size();
        const std::size_t rows = row_count(count, columns);
        const std::size_t built_rows = std::min(w.end_row, rows) - std::min(w.first_row, rows);
        if (built_rows > 0 && g.height > 0 && columns_of(next) == columns) {
            const double padding = static_cast<double>(w.first_row + (rows - w.end_row)) * now.pitch;
            const double pitch = (g.height - padding + g.row_gap) / static_cast<double>(built_rows);
            if (pitch > 0 && !near(pitch, now.pitch)) next.pitch = pitch;
        }
        if (next.columns != now.columns || !near(next.pitch, now.pitch) ||
            !near(next.scroll_top, now.scroll_top) || !near(next.view_height, now.view_height))
            layout.set(next);
    };
    // Measured once a frame at most: after the tiles change, after a scroll, after a resize.
    auto measure_next_frame = toolkit::async::once_per_frame(measure);
    toolkit::reactive::create_effect([tiles, measure_next_frame] {
        (void)tiles.with([](const auto& t) { return t.size(); });
        measure_next_frame();
    });

    auto padding = [products, window, layout, columns](bool top) {
        return [products, window, layout, columns, top] {
            const std::size_t rows = row_count(products()->size(), columns.get());
            const auto w = window.get();
            const double pitch = layout.with([](const Layout& l) { return l.pitch; });
            return px(static_cast<double>(top ? w.first_row : rows - std::min(rows, w.end_row)) * pitch);
        };
    };

    // An element gets no resize event of its own: a new window size can change the columns
    // and the row pitch, so the window's resize measures again.
    on_window("resize", [measure_next_frame](Event&) { measure_next_frame(); });

    auto on_add = std::move(props.on_add);
    // Contained: tiles coming and going lay out the scroller alone, not the screen around it
    // (its size comes from the screen, never from the tiles).
    return div(ref(scroller), cls("h-full overflow-y-auto"), style("overflow-anchor", "none"),
               style("contain", "strict"), on("scroll", [measure_next_frame] { measure_next_frame(); }),
               div(ref(grid), cls("grid grid-cols-2 sm:grid-cols-3 lg:grid-cols-4 xl:grid-cols-5 gap-3"),
                   style("padding-top", padding(true)), style("padding-bottom", padding(false)),
                   for_each([tiles] { return tiles.get(); },
                            [](const GridTile& t) {
                                return std::pair<std::uintptr_t, std::uint32_t>(
                                    reinterpret_cast<std::uintptr_t>(t.all.get()), t.position);
                            },
                            [on_add](const GridTile& t) {
                                return product_card::ProductCard({(*t.all)[t.position], on_add});
                            })));
}

}  // namespace quillmark_ui::ui::components::pos::product_grid
