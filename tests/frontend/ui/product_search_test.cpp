// The product side of the sale screen: the search and scan field, the group chips, the
// grid and its tiles. The components hold no rules; the last test puts them together with
// the catalogue's filter and scan resolution as the sale screen does.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/catalog_service.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "ui/components/pos/category_filter.hpp"
#include "ui/components/pos/product_card.hpp"
#include "ui/components/pos/product_grid.hpp"
#include "ui/components/pos/product_search_bar.hpp"

namespace product_search_test {

using namespace toolkit::dom;
using namespace toolkit::reactive;
using quillmark_ui::application::catalog_service::CatalogService;
using quillmark_ui::application::catalog_service::OneProduct;
using quillmark_ui::application::catalog_service::ShownProducts;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::product::CatalogProduct;
using quillmark_ui::ui::components::pos::category_filter::PosProductGroup;
using quillmark_ui::ui::components::pos::category_filter::ProductGroupFilter;
using quillmark_ui::ui::components::pos::product_card::ProductCard;
using quillmark_ui::ui::components::pos::product_grid::ProductGrid;
using quillmark_ui::ui::components::pos::product_search_bar::ProductSearchBar;
using quillmark_ui::ui::components::pos::product_search_bar::ProductSearchBarProps;

namespace {

// The text must be a valid number, since the parse result is unwrapped without a check.
Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}
// The prefix has 35 characters and c completes the 36 of a UUID, so c must be a hex digit. The
// same character gives the same id: the groups use 'a' and 'b' and the products '1' to '3', so
// none of them collide.
Uuid id(char c) {
    std::string text = "00000000-0000-4000-8000-00000000000";
    text.push_back(c);
    return *Uuid::parse(text);
}

// n goes into both the id and the SKU, so products that share a screen need different ones. The
// price is the same for each, 11900, which a tile shows as "$11.900".
CatalogProduct product(char n, const char* name, const char* iva, std::optional<const char*> stock) {
    CatalogProduct p;
    p.id = id(n);
    p.name = name;
    p.sku = std::string("SKU-") + n;
    p.category = "Despensa";
    p.unit_price = dec("11900");
    p.iva_percent = dec(iva);
    // Without a figure the stock keeps CatalogProduct's own default, which is how a product with
    // no stock figure is built.
    if (stock) p.stock = dec(*stock);
    return p;
}

// The markup in the name is part of the test: it must come out as plain text. This group has a
// colour and the next has none, which decides whether a chip gets a dot.
const PosProductGroup drinks{id('a'), "Bebidas <b>frías</b>", "#0ea5e9"};
const PosProductGroup offers{id('b'), "Ofertas", std::nullopt};

// Installs a fresh in-memory DOM and a hand-driven event loop for each test. Tests that go through
// a table call SetUp and TearDown again for each case, so both must bear being run more than once
// on one fixture.
class ProductSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_shared<MemoryDom>();
        set_backend(doc);
        loop = std::make_shared<toolkit::async::ManualLoop>();
        toolkit::async::set_event_loop(loop);
    }
    // The order matters: the view is unmounted while its DOM and loop are still installed, the
    // work this leaves is run, and only then are uses of stale nodes counted and the globals
    // cleared. doc and loop keep their objects, so a second TearDown finds an empty root and an
    // idle loop and does no harm.
    void TearDown() override {
        root.reset();
        loop->run_until_idle();
        EXPECT_EQ(doc->stale_uses(), 0u);
        toolkit::async::set_event_loop(nullptr);
        set_backend(nullptr);
    }

    template <class F>
    void show_view(F view) {
        // mount runs before emplace drops an earlier root, so a second view on the same fixture
        // would be built while the first still stands. The tests show one view per SetUp.
        root.emplace(mount(view));
        loop->run_until_idle();
    }
    // Looked up anew at each call. With no input on the page, at(0) throws.
    NodeId field() const { return doc->find_all(doc->body(), "input").at(0); }
    // Sends the whole text as one input event and does not run the loop. A test that reads
    // something derived from the text, such as the grid, has to run it first.
    void type(const std::string& text) {
        EventData data;
        data.value = text;
        doc->dispatch(field(), "input", data);
    }
    // Returns what dispatch reports for the key, which the tests read as whether the bar took it.
    // The key goes straight to the field, wherever the focus is.
    bool press(const char* key) { return doc->dispatch(field(), "keydown", {.key = key}); }
    std::vector<std::string> texts(const char* tag) const {
        std::vector<std::string> out;
        for (NodeId n : doc->find_all(doc->body(), tag)) out.push_back(doc->text_content(n));
        return out;
    }
    // The loop runs after the click, so the caller sees the updated page. The ASSERT leaves only
    // this helper when the element is missing; the calling test carries on.
    void click(const char* tag, const std::string& text) {
        NodeId n = doc->find_by_text(doc->body(), tag, text);
        ASSERT_NE(n, 0u) << text;
        doc->dispatch(n, "click");
        loop->run_until_idle();
    }
    // A missing attribute counts as not pressed, the same as any value other than "true".
    bool pressed(const std::string& chip) const {
        return doc->attribute(doc->find_by_text(doc->body(), "button", chip), "aria-pressed") ==
               std::optional<std::string>("true");
    }

    std::shared_ptr<MemoryDom> doc;
    std::shared_ptr<toolkit::async::ManualLoop> loop;
    // Optional so that TearDown can unmount the view while the backend is still there.
    std::optional<Root> root;
};

}  // namespace

TEST_F(ProductSearchTest, EnterAndTabSubmitOnlyWhenTheCallerListens) {
    struct Case {
        const char* key;
        bool listening;
        const char* text;
    };
    // An empty text is still submitted when the caller listens: the bar does not judge what it
    // hands over. An ordinary letter is not a submit key, listener or not.
    const Case cases[] = {
        {"Enter", true, "7700000000011"}, {"Tab", true, "7700000000011"}, {"Enter", true, ""},
        {"Enter", false, "pan"},          {"Tab", false, "pan"},          {"a", true, "pan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.listening ? " listening" : " not listening") + " '" + c.text +
                     "'");
        SetUp();
        // The signal is made while the view mounts but read after that, so it sits in a holder
        // outside the view function, empty until the mount has run.
        auto value = std::make_shared<std::optional<Signal<std::string>>>();
        std::vector<std::string> submitted;
        show_view([&] {
            *value = create_signal(std::string());
            ProductSearchBarProps props{.value = **value};
            // Without a listener on_submit stays unset, and the bar must then let Enter and Tab
            // through.
            if (c.listening)
                props.on_submit = [&](std::string text) { submitted.push_back(std::move(text)); };
            return div(ProductSearchBar(std::move(props)), button("Cobrar"));
        });
        type(c.text);
        EXPECT_EQ((*value)->get_untracked(), c.text);  // every keystroke reaches the caller
        // The focus goes to the other button first, so finding it in the field after a submit
        // shows that the bar took it back.
        doc->user_focus(doc->find_all(doc->body(), "button").back());
        const bool submits = c.listening && std::string(c.key) != "a";
        EXPECT_EQ(press(c.key), submits);  // a Tab that submits does not leave the field
        // Compares the whole list, so a key that submitted twice would fail as well.
        EXPECT_EQ(submitted, submits ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        if (submits) {
            EXPECT_EQ(doc->focused(), field());
        }
        EXPECT_EQ((*value)->get_untracked(), c.text);  // the bar never clears the text
        TearDown();
    }
}

TEST_F(ProductSearchTest, FocusFollowsAutofocusTheNonceAndTheFocusButton) {
    std::optional<Signal<std::uint64_t>> nonce;
    show_view([&] {
        // Starts at 4 rather than 0: a nonce that already has a value at mount must not count as a
        // change. Only the step to 5 below asks for the focus.
        nonce = create_signal<std::uint64_t>(4);
        auto n = *nonce;
        ProductSearchBarProps props{.value = create_signal(std::string())};
        props.autofocus = true;
        props.focus_nonce = [n] { return n.get(); };
        return div(ProductSearchBar(std::move(props)), button("Cobrar"));
    });
    EXPECT_EQ(doc->focused(), field());
    NodeId other = doc->find_by_text(doc->body(), "button", "Cobrar");
    doc->user_focus(other);
    // Running the loop here gives any wrongly queued focus request its chance to show before the
    // check.
    loop->run_until_idle();
    EXPECT_EQ(doc->focused(), other);  // the nonce has not changed yet
    nonce->set(5);
    loop->run_until_idle();
    EXPECT_EQ(doc->focused(), field());

    doc->user_focus(other);
    NodeId refocus = 0;
    // The button is found by its title. Its click is checked without running the loop, so it must
    // focus the field at once, while a nonce change takes effect through the loop.
    for (NodeId b : doc->find_all(doc->body(), "button"))
        if (doc->attribute(b, "title") == std::optional<std::string>("Enfocar búsqueda")) refocus = b;
    ASSERT_NE(refocus, 0u);
    doc->dispatch(refocus, "click");
    EXPECT_EQ(doc->focused(), field());
    EXPECT_EQ(doc->attribute(field(), "placeholder"),
              std::optional<std::string>("Buscar por nombre o código de barras…"));
    EXPECT_EQ(doc->attribute(field(), "inputmode"), std::optional<std::string>("numeric"));
    EXPECT_EQ(doc->attribute(field(), "autocomplete"), std::optional<std::string>("off"));
}

TEST_F(ProductSearchTest, TheGroupFilterShowsOnlyInAVisibleBarWithGroups) {
    struct Case {
        const char* name;
        bool hidden;
        bool given;
        std::vector<PosProductGroup> groups;
        bool chips;
    };
    // In the third case the groups are listed but never passed to the bar, as given is false. That
    // keeps "no getter at all" apart from "a getter that answers an empty list".
    const std::vector<Case> cases = {
        {"visible with groups", false, true, {drinks, offers}, true},
        {"visible without groups", false, true, {}, false},
        {"groups not given", false, false, {drinks}, false},
        {"hidden bar", true, true, {drinks}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        show_view([&] {
            ProductSearchBarProps props{.value = create_signal(std::string())};
            props.visually_hidden = c.hidden;
            if (c.given) {
                props.product_groups = [groups = c.groups] { return groups; };
                props.selected_group_ids = create_signal(std::vector<Uuid>{});
            }
            return ProductSearchBar(std::move(props));
        });
        EXPECT_EQ(doc->find_by_text(doc->body(), "button", "Todos") != 0, c.chips);
        // A hidden bar is only the field: no icon and no focus button.
        EXPECT_EQ(doc->find_all(doc->body(), "svg").empty(), c.hidden);
        EXPECT_EQ(doc->find_all(doc->body(), "input").size(), 1u);
        TearDown();
    }
}

TEST_F(ProductSearchTest, GroupChipsToggleAndTodosClearsTheSelection) {
    std::optional<Signal<std::vector<Uuid>>> selected;
    std::optional<Signal<std::vector<PosProductGroup>>> groups;
    show_view([&] {
        selected = create_signal(std::vector<Uuid>{});
        groups = create_signal(std::vector<PosProductGroup>{drinks, offers});
        auto g = *groups;
        return ProductGroupFilter({[g] { return g.get(); }, *selected});
    });
    EXPECT_EQ(texts("button"), (std::vector<std::string>{"Todos", "Bebidas <b>frías</b>", "Ofertas"}));
    // The tags in the group's name made no element.
    EXPECT_TRUE(doc->find_all(doc->body(), "b").empty());
    // Only a group with a colour has its dot.
    auto dots = [&](const std::string& chip) {
        return doc->find_all(doc->find_by_text(doc->body(), "button", chip), "span").size();
    };
    // The label is one span and the dot a second, so 2 means a dot and 1 means none.
    EXPECT_EQ(dots("Bebidas <b>frías</b>"), 2u);
    EXPECT_EQ(dots("Ofertas"), 1u);
    EXPECT_TRUE(pressed("Todos"));

    click("button", "Ofertas");
    click("button", "Bebidas <b>frías</b>");
    // The ids are in the order of the clicks, not of the chips: "Ofertas" was clicked first.
    EXPECT_EQ(selected->get_untracked(), (std::vector<Uuid>{offers.id, drinks.id}));
    EXPECT_FALSE(pressed("Todos"));
    EXPECT_TRUE(pressed("Ofertas"));
    click("button", "Ofertas");  // an active chip again: removed
    EXPECT_EQ(selected->get_untracked(), std::vector<Uuid>{drinks.id});
    EXPECT_FALSE(pressed("Ofertas"));
    click("button", "Ofertas");
    click("button", "Todos");
    EXPECT_TRUE(selected->get_untracked().empty());
    EXPECT_TRUE(pressed("Todos"));
    EXPECT_FALSE(pressed("Bebidas <b>frías</b>"));

    // The chips follow the groups getter, so a group that leaves the list loses its chip without a
    // new mount.
    groups->set({offers});
    loop->run_until_idle();
    EXPECT_EQ(texts("button"), (std::vector<std::string>{"Todos", "Ofertas"}));
}

TEST_F(ProductSearchTest, TilesShowVatStockAndVariantAndAddOnClick) {
    struct Case {
        const char* name;
        const char* iva;
        std::optional<const char*> stock;
        bool vat_badge;
        bool stock_badge;
        const char* stock_text;
    };
    // The VAT text keeps the stored digits ("19.00" stays "19.00"), while stock is tidied: "2.500"
    // shows as 2.5 and -4 as 0. Missing, zero and negative stock all get the badge.
    const Case cases[] = {
        {"with VAT, in stock", "19", "2.500", true, false, "Stock: 2.5"},
        {"VAT as stored", "19.00", "25", true, false, "Stock: 25"},
        {"no VAT", "0", "3", false, false, "Stock: 3"},
        {"no stock figure", "5", std::nullopt, true, true, "Stock: 0"},
        {"zero stock", "0", "0.000", false, true, "Stock: 0"},
        {"negative stock", "0", "-4", false, true, "Stock: 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto p = product('1', "Café <i>molido</i>", c.iva, c.stock);
        p.attributes = {{"talla", "M"}};
        std::vector<Uuid> added;
        show_view([&] { return ProductCard({p, [&](CatalogProduct q) { added.push_back(q.id); }}); });
        const std::string tile = doc->text_content(doc->body());
        // For a rate of 0 this looks for "IVA 0%", which must not appear.
        EXPECT_EQ(tile.find("IVA " + std::string(c.iva) + "%") != std::string::npos, c.vat_badge) << tile;
        NodeId badge = 0;
        for (NodeId s : doc->find_all(doc->body(), "span"))
            if (doc->attribute(s, "title") == std::optional<std::string>("Sin stock disponible")) badge = s;
        EXPECT_EQ(badge != 0, c.stock_badge);
        EXPECT_NE(tile.find(c.stock_text), std::string::npos) << tile;
        // Category, name, variant and price run together in the tile's text. The price is the same
        // in every case, so the VAT rate does not change the amount shown.
        EXPECT_NE(tile.find("DespensaCafé <i>molido</i>talla: M$11.900"), std::string::npos) << tile;
        EXPECT_TRUE(doc->find_all(doc->body(), "i").empty());
        EXPECT_TRUE(doc->find_all(doc->body(), "img").empty());  // no image: a grey area
        NodeId tile_button = doc->find_all(doc->body(), "button").at(0);
        doc->dispatch(tile_button, "click");  // a tile without stock is clickable too
        EXPECT_EQ(added, std::vector<Uuid>{p.id});
        TearDown();
    }
    // One more view outside the table; the fixture's own TearDown after the test closes it.
    SetUp();
    auto p = product('2', "Pan", "0", "1");
    p.image_url = "/img/pan.png";
    show_view([&] { return ProductCard({p, [](CatalogProduct) {}}); });
    NodeId image = doc->find_all(doc->body(), "img").at(0);
    EXPECT_EQ(doc->attribute(image, "src"), std::optional<std::string>("/img/pan.png"));
    EXPECT_EQ(doc->attribute(image, "alt"), std::optional<std::string>("Pan"));
    // A picture that fails to load gives way to the grey area; the tile stays as it was.
    doc->dispatch(image, "error");
    EXPECT_TRUE(doc->find_all(doc->body(), "img").empty());
    EXPECT_NE(doc->text_content(doc->body()).find("Pan"), std::string::npos);
}

// As the sale screen uses them: the text and the chips filter the grid at every change, and
// a scanned code submitted with Enter adds its product.
TEST_F(ProductSearchTest, TogetherWithTheCatalogueFilterAndScanResolution) {
    // Three products that each filter treats differently: coffee has a barcode, a group and stock,
    // bread has only stock, and the third matches "café" but has none.
    auto coffee = product('1', "Café molido", "19", "25");
    coffee.barcode = "7700000000011";
    coffee.group_ids = {drinks.id};
    auto bread = product('2', "Pan tajado", "0", "10");
    auto empty = product('3', "Café en grano", "19", "0");
    const std::vector<CatalogProduct> catalog = {coffee, bread, empty};
    const auto index = CatalogService::index(quillmark_ui::domain::product::make_catalog_list(catalog));
    std::vector<std::string> added;
    std::optional<Signal<std::string>> search;
    show_view([&] {
        search = create_signal(std::string());
        auto text = *search;
        auto selected = create_signal(std::vector<Uuid>{});
        ProductSearchBarProps props{.value = text};
        props.product_groups = [] { return std::vector<PosProductGroup>{drinks, offers}; };
        props.selected_group_ids = selected;
        // text is captured by value because it is local to the view function, which has returned
        // by the time Enter is pressed. The other captures are locals of the test itself.
        props.on_submit = [&, text](std::string code) {
            auto found = CatalogService::resolve_scan_code(catalog, code);
            // Only a code that resolves to exactly one product adds it and clears the text. With
            // another outcome the text stays in the field.
            if (auto* one = std::get_if<OneProduct>(&found)) {
                added.push_back(one->product.name);
                text.set(std::string());
            }
        };
        auto add = [&](CatalogProduct p) { added.push_back(p.name); };
        return div(
            ProductSearchBar(std::move(props)),
            ProductGrid({[&index, text, selected] {
                             // Both signals are read inside the getter, so a change to the text or
                             // to the chips makes the grid ask again.
                             return std::make_shared<const ShownProducts>(
                                 CatalogService::shown_for_pos_home(index, text.get(), selected.get()));
                         },
                         add}));
    });
    // Chips and the focus button have no category text and are skipped. The name is what lies
    // between the category and the price: "DespensaPan tajado$11.900" gives "Pan tajado". This
    // works because these products have no variant text in between.
    auto names = [&] {
        std::vector<std::string> out;
        for (NodeId b : doc->find_all(doc->body(), "button")) {
            auto t = doc->text_content(b);
            auto from = t.find("Despensa");
            if (from == std::string::npos) continue;
            from += std::string("Despensa").size();
            out.push_back(t.substr(from, t.find('$') - from));
        }
        return out;
    };
    // Without a search only the products in stock show.
    EXPECT_EQ(names(), (std::vector<std::string>{"Café molido", "Pan tajado"}));
    type("café");
    loop->run_until_idle();
    // A search also finds what is out of stock, so the third product appears now.
    EXPECT_EQ(names(), (std::vector<std::string>{"Café molido", "Café en grano"}));
    type("");
    // The click runs the loop, which also brings the emptied search into the grid. Only coffee
    // belongs to this group.
    click("button", drinks.name);
    EXPECT_EQ(names(), (std::vector<std::string>{"Café molido"}));
    click("button", "Todos");

    // Enter follows with no loop run in between, as a scanner would send it, so the submit must
    // carry the text just typed.
    type("7700000000011");
    press("Enter");
    loop->run_until_idle();
    EXPECT_EQ(added, std::vector<std::string>{"Café molido"});
    EXPECT_EQ(search->get_untracked(), "");
    // Reads the live value property rather than the attribute: clearing the signal must also empty
    // what the field shows, ready for the next code.
    EXPECT_EQ(doc->property(field(), "value"), std::optional<PropValue>(std::string("")));
}

}  // namespace product_search_test
