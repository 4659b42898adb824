// The product grid draws only the rows in and near its view: which rows exist for a scroll
// position and a layout, tiles kept as they are while their product stays in view, and the
// indexed filter that feeds it answering what the list filter answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/catalog_service.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "ui/components/pos/product_grid.hpp"

namespace product_grid_test {

namespace {

using namespace toolkit::dom;
using namespace toolkit::reactive;
using quillmark_ui::application::catalog_service::CatalogService;
using quillmark_ui::application::catalog_service::ShownProducts;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::product::CatalogList;
using quillmark_ui::domain::product::CatalogProduct;
using quillmark_ui::domain::product::make_catalog_list;
using quillmark_ui::ui::components::pos::product_grid::grid_window;
using quillmark_ui::ui::components::pos::product_grid::GridWindow;
using quillmark_ui::ui::components::pos::product_grid::ProductGrid;

CatalogList numbered(std::size_t count) {
    std::vector<CatalogProduct> products;
    for (std::size_t i = 0; i < count; ++i) {
        CatalogProduct p;
        std::array<std::uint8_t, 16> bytes{};
        bytes[6] = 0x40;
        bytes[8] = 0x80;
        bytes[14] = static_cast<std::uint8_t>(i >> 8);
        bytes[15] = static_cast<std::uint8_t>(i);
        p.id = Uuid(bytes);
        p.name = "P" + std::to_string(i);
        p.sku = "S" + std::to_string(i);
        p.category = "Despensa";
        p.unit_price = Decimal(1000);
        p.iva_percent = Decimal(19);
        p.stock = Decimal(i % 10 == 9 ? 0 : 5);
        p.attributes = i % 4 == 0 ? std::map<std::string, std::string>{{"Talla", "M"}}
                                  : std::map<std::string, std::string>{};
        products.push_back(std::move(p));
    }
    return make_catalog_list(std::move(products));
}

}  // namespace

TEST(GridWindow, TheRowsInViewAndThreeMoreOnEachSide) {
    struct Case {
        const char* name;
        std::size_t count, columns;
        double pitch, scroll_top, view;
        GridWindow expected;
    };
    const Case cases[] = {
        {"not measured: a tall screen's worth", 1000, 5, 0, 0, 0, {0, 6}},
        {"not measured, few products", 7, 5, 0, 0, 600, {0, 2}},
        {"at the top", 1000, 4, 200, 0, 600, {0, 6}},
        {"scrolled to row 50", 1000, 4, 200, 10000, 600, {47, 56}},
        {"between two rows", 1000, 4, 200, 10100, 600, {47, 57}},
        {"at the bottom", 1000, 4, 200, 49400, 600, {244, 250}},
        {"scrolled past the end (a list that shrank)", 10, 4, 200, 49400, 600, {3, 3}},
        {"empty", 0, 5, 200, 0, 600, {0, 0}},
        {"one column", 3, 0, 200, 0, 100, {0, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid_window(c.count, c.columns, c.pitch, c.scroll_top, c.view), c.expected) << c.name;
}

TEST(ShownForPosHome, AnswersWhatTheListFilterAnswers) {
    auto all = numbered(300);
    auto index = CatalogService::index(all);
    const Uuid nobody{};
    const std::vector<std::pair<std::string, std::vector<Uuid>>> cases = {
        {"", {}},  {"  ", {}},  {"p1", {}},   {"P12", {}},  {"talla", {}},
        {"m", {}}, {"s29", {}}, {"nada", {}}, {"\x1f", {}}, {"p", {nobody}},
    };
    for (const auto& [search, groups] : cases) {
        auto shown = CatalogService::shown_for_pos_home(index, search, groups);
        auto expected = CatalogService::filter_for_pos_home(*all, search, groups);
        ASSERT_EQ(shown.size(), expected.size()) << '"' << search << '"';
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], expected[i]) << search << " at " << i;
    }
    // Nothing in stock: all of them, as the list filter answers.
    std::vector<CatalogProduct> none_in_stock = *numbered(3);
    for (auto& p : none_in_stock) p.stock = Decimal(0);
    auto empty_stock = CatalogService::index(make_catalog_list(none_in_stock));
    EXPECT_EQ(CatalogService::shown_for_pos_home(empty_stock, "", {}).size(), 3u);
}

class ProductGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_shared<MemoryDom>();
        set_backend(doc);
        loop = std::make_shared<toolkit::async::ManualLoop>();
        toolkit::async::set_event_loop(loop);
    }
    void TearDown() override {
        root.reset();
        loop->run_until_idle();
        EXPECT_EQ(doc->stale_uses(), 0u);
        toolkit::async::set_event_loop(nullptr);
        set_backend(nullptr);
    }

    // show: the grid over `list`, its scrolling area `view` px high, its tiles `pitch` apart
    // in `columns` columns (the layout a browser would give it).
    void show(Signal<std::shared_ptr<const ShownProducts>> list) {
        root.emplace(mount([this, list] {
            return ProductGrid(
                {[list] { return list.get(); }, [this](CatalogProduct p) { added.push_back(p.name); }});
        }));
        lay_out();
    }
    NodeId scroller() const { return doc->children(doc->body()).at(0); }
    NodeId grid() const { return doc->children(scroller()).at(0); }
    // lay_out: lets the grid measure the layout a browser would give what it holds: tiles
    // `pitch` apart in `columns` columns, under its padding, in a view `view` px high.
    void lay_out() {
        doc->set_layout([this](NodeId n) -> Box {
            if (n == scroller())
                return {.width = 800, .height = view, .scroll_top = scroll_top, .client_height = view};
            if (n != grid()) return {};
            const double padding =
                px(style_of(grid(), "padding-top")) + px(style_of(grid(), "padding-bottom"));
            const std::size_t tiles = doc->find_all(grid(), "button").size();
            const double built = static_cast<double>((tiles + columns - 1) / columns) * pitch;
            return {.width = 800,
                    .height = padding + built - (tiles ? gap : 0),
                    .grid_columns = static_cast<int>(columns),
                    .row_gap = gap};
        });
        doc->dispatch(doc->window(), "resize");
        loop->run_until_idle();
    }
    void scroll_to(double top) {
        scroll_top = top;
        doc->dispatch(scroller(), "scroll");
        lay_out();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (NodeId b : doc->find_all(grid(), "button")) {
            auto t = doc->text_content(b);
            auto from = t.find("Despensa") + 8;
            auto to = std::min(t.find('$'), t.find("Talla"));
            out.push_back(t.substr(from, to - from));
        }
        return out;
    }
    NodeId tile_of(const std::string& name) const {
        for (NodeId b : doc->find_all(grid(), "button")) {
            auto t = doc->text_content(b);
            if (t.find("Despensa" + name + "$") != std::string::npos ||
                t.find("Despensa" + name + "Talla") != std::string::npos)
                return b;
        }
        return 0;
    }
    std::string style_of(NodeId n, const std::string& name) const {
        auto style = doc->attribute(n, "style").value_or("");
        auto at = style.find(name + ": ");
        if (at == std::string::npos) return {};
        at += name.size() + 2;
        return style.substr(at, style.find(';', at) - at);
    }
    static double px(const std::string& text) { return text.empty() ? 0 : std::stod(text); }

    std::shared_ptr<MemoryDom> doc;
    std::shared_ptr<toolkit::async::ManualLoop> loop;
    std::optional<Root> root;
    std::vector<std::string> added;
    std::size_t columns = 4;
    double pitch = 200, gap = 12, view = 600, scroll_top = 0;
};

TEST_F(ProductGridTest, OnlyTheRowsNearTheViewExistAndTheRestIsPadding) {
    auto all = numbered(1000);
    auto index = CatalogService::index(all);
    auto list = create_signal(
        std::make_shared<const ShownProducts>(CatalogService::shown_for_pos_home(index, "", {})));
    show(list);
    // 900 in stock (every tenth has none): 225 rows of 4.
    EXPECT_EQ(names().size(), 24u);  // rows 0-5: the view's three and three more
    EXPECT_EQ(names().front(), "P0");
    EXPECT_EQ(style_of(grid(), "padding-top"), "0px");
    EXPECT_EQ(style_of(grid(), "padding-bottom"), std::to_string((225 - 6) * 200) + "px");

    scroll_to(10000);  // row 50 at the top
    auto shown = names();
    ASSERT_EQ(shown.size(), 36u);  // rows 47-55
    EXPECT_EQ(shown.front(), "P" + std::to_string(47 * 4 + 47 * 4 / 9));
    EXPECT_EQ(style_of(grid(), "padding-top"), "9400px");
    EXPECT_EQ(style_of(grid(), "padding-bottom"), std::to_string((225 - 56) * 200) + "px");

    // A click on a tile far down the list adds that product.
    doc->dispatch(tile_of(shown.at(5)), "click");
    EXPECT_EQ(added, std::vector<std::string>{shown.at(5)});
}

TEST_F(ProductGridTest, AWindowMadeNarrowerRebuildsTheRowsForItsColumns) {
    auto all = numbered(1000);
    auto index = CatalogService::index(all);
    auto list = create_signal(
        std::make_shared<const ShownProducts>(CatalogService::shown_for_pos_home(index, "", {})));
    show(list);
    scroll_to(10000);
    ASSERT_EQ(names().size(), 36u);  // rows 47-55 of four

    // The window narrows: the same scroll now shows rows of two, each 300 px apart. Only the
    // window's resize tells the grid (an element gets no resize event of its own).
    columns = 2;
    pitch = 300;
    lay_out();  // the first measure reads the new columns, the next the new pitch
    lay_out();
    const std::size_t rows = 900 / 2;
    const std::size_t first = 10000 / 300 - 3, end = (10000 + 600 + 299) / 300 + 3;
    EXPECT_EQ(names().size(), (end - first) * 2);
    EXPECT_EQ(style_of(grid(), "padding-top"), std::to_string(first * 300) + "px");
    EXPECT_EQ(style_of(grid(), "padding-bottom"), std::to_string((rows - end) * 300) + "px");
}

TEST_F(ProductGridTest, TilesThatStayInViewAreKeptAsTheyAre) {
    auto all = numbered(1000);
    auto index = CatalogService::index(all);
    auto list = create_signal(
        std::make_shared<const ShownProducts>(CatalogService::shown_for_pos_home(index, "", {})));
    show(list);
    scroll_to(10000);
    const std::string kept = names().at(20);
    const NodeId before = tile_of(kept);
    const std::size_t moves = doc->moves();
    scroll_to(10200);  // one row further: one row leaves at the top, one comes at the bottom
    EXPECT_EQ(tile_of(kept), before);
    EXPECT_EQ(doc->moves(), moves);  // and none of the others moved

    // A narrower search keeps the tiles of the products still shown.
    scroll_to(0);
    const NodeId p1 = tile_of("P1");
    list.set(std::make_shared<const ShownProducts>(CatalogService::shown_for_pos_home(index, "p1", {})));
    lay_out();
    EXPECT_EQ(names().front(), "P1");
    EXPECT_EQ(tile_of("P1"), p1);
    EXPECT_EQ(names().at(1), "P10");

    // Another catalogue is a new list: its tiles are its own.
    auto other = CatalogService::index(numbered(3));
    list.set(std::make_shared<const ShownProducts>(CatalogService::shown_for_pos_home(other, "", {})));
    lay_out();
    EXPECT_EQ(names(), (std::vector<std::string>{"P0", "P1", "P2"}));
    EXPECT_NE(tile_of("P1"), p1);
}

}  // namespace product_grid_test
