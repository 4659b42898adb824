// TillSelector: each read wakes its readers only when its own value changes: a cart edit
// wakes the cart and the chips but not the shift; a change the bar does not show wakes no
// chip; a shift set again to the same state wakes nobody.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "infrastructure/storage/parked_store.hpp"
#include "state/app_state.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace till_selector_test {

using namespace quillmark_ui::state;
using tabs_state::ParkedSale;
using tabs_state::Uuid;

namespace {

Uuid id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(text);
}

quillmark_ui::domain::product::CatalogProduct product(int n, const char* price) {
    quillmark_ui::domain::product::CatalogProduct p;
    // Offset by 100 so that product ids stay apart from the tab ids 1 and 2.
    p.id = id(100 + n);
    p.sku = "SKU" + std::to_string(n);
    p.name = "Producto " + std::to_string(n);
    p.unit_price = *quillmark_ui::core::Decimal::parse(price);
    return p;
}

ParkedSale tab(int n, std::string label, int lines) {
    ParkedSale t;
    t.id = id(n);
    t.label = std::move(label);
    // Each pass adds a different product, so it makes a new line and does not raise an existing
    // one. The quantity is 2: one line counts as two items.
    for (int i = 0; i < lines; ++i)
        (void)t.cart.add_or_increment(product(i, "1000"), quillmark_ui::core::Decimal(2));
    return t;
}

class TillSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The context and its readers are created under one root, so a single dispose ends the
        // reactive work of both.
        root = toolkit::reactive::create_root([this] {
            ctx = app_state::make_pos_context(
                std::make_shared<quillmark_ui::infrastructure::storage::parked_store::MemParkedStore>(),
                [] { return quillmark_ui::core::DateTime::from_unix(1'700'000'000); });
            // Resolved and open is the starting point, so that closing the shift later flips both
            // shift reads.
            ctx.session.mark_shift_resolved();
            ctx.session.mark_shift_open();
            // Nothing here calls activate: loading the tabs makes the first one active. The cases
            // count on that when they call tab 2 the other tab.
            ctx.tabs.show_loaded({tab(1, "Venta 1", 0), tab(2, "Venta 2", 1)});
            count("shift_open", [this] { (void)ctx.till.shift_open.get(); });
            count("shift_missing", [this] { (void)ctx.till.shift_missing.get(); });
            count("tab", [this] { (void)ctx.till.tab.with([](const auto&) { return 0; }); });
            count("cart", [this] { (void)ctx.till.cart.with([](const auto&) { return 0; }); });
            count("chips", [this] { (void)ctx.till.chips.with([](const auto&) { return 0; }); });
        });
        // Forgets the run each reader made on creation.
        notified.clear();
    }
    void count(const std::string& name, std::function<void()> read) {
        // name and read are captured by copy, because the effect runs again long after count has
        // returned.
        toolkit::reactive::create_render_effect([this, name, read] {
            read();
            ++notified[name];
        });
    }
    app_state::PosContext ctx;
    toolkit::reactive::Root root;
    std::map<std::string, int> notified;
};

}  // namespace

TEST_F(TillSelectorTest, EachReadWakesOnlyOnItsOwnChange) {
    struct Case {
        const char* change;
        std::function<void(const app_state::PosContext&)> apply;
        std::map<std::string, int> expected;  // readers left out must not wake
    };
    // Renaming tab 2 alters its chip but not the active tab, and showing tab 2 wakes no chip,
    // since the chips do not say which tab is active. Marking the shift open again does notify the
    // session's own cell, but the selector's value stays equal and the wake stops there.
    const Case cases[] = {
        {"a line added to the active cart",
         [](const auto& c) {
             (void)c.tabs.update_active_cart([](auto& cart) {
                 (void)cart.add_or_increment(product(7, "500"), quillmark_ui::core::Decimal(1));
             });
         },
         {{"tab", 1}, {"cart", 1}, {"chips", 1}}},
        {"the other tab renamed",
         [](const auto& c) { (void)c.tabs.rename_tab(id(2), "Mesa 2"); },
         {{"chips", 1}}},
        {"a flag the bar does not show",
         [](const auto& c) { (void)c.tabs.set_payment_modal_open(true); },
         {{"tab", 1}}},
        {"the shift marked open again", [](const auto& c) { c.session.mark_shift_open(); }, {}},
        {"the shift closed",
         [](const auto& c) { c.session.mark_shift_closed(); },
         {{"shift_open", 1}, {"shift_missing", 1}}},
        {"the other tab shown", [](const auto& c) { c.tabs.activate(id(2)); }, {{"tab", 1}, {"cart", 1}}},
    };
    for (const auto& c : cases) {
        // gtest calls SetUp once per test, not per case, so each case rebuilds the state by hand.
        // The old readers reach ctx through this and are ended before ctx is replaced.
        root.dispose();
        SetUp();
        c.apply(ctx);
        for (const char* reader : {"shift_open", "shift_missing", "tab", "cart", "chips"}) {
            // All five readers are checked in every case, with 0 for those a row leaves out, so an
            // extra wake fails as surely as a missing one.
            auto want = c.expected.count(reader) ? c.expected.at(reader) : 0;
            EXPECT_EQ(notified[reader], want) << c.change << ": " << reader;
        }
    }
}

TEST_F(TillSelectorTest, ChipsShowLabelCountAndTotal) {
    auto chips = ctx.till.chips.get_untracked();
    ASSERT_EQ(chips.size(), 2u);
    EXPECT_EQ(chips[0].label, "Venta 1");
    EXPECT_EQ(chips[0].item_count, 0);
    EXPECT_FALSE(chips[0].has_lines);
    // Quantities are added up, not lines: one line of 2 gives 2, and 2 x 1000 gives the total
    // below.
    EXPECT_EQ(chips[1].item_count, 2);
    EXPECT_TRUE(chips[1].has_lines);
    ASSERT_TRUE(chips[1].total);
    EXPECT_EQ(*chips[1].total, quillmark_ui::core::Decimal(2000));
}

TEST_F(TillSelectorTest, TheShiftIsMissingOnlyOnceStartUpHasSettledIt) {
    struct Case {
        bool resolved;
        bool open;
        bool missing;
    };
    // Missing means resolved and not open. Before the shift is resolved it is never reported
    // missing, while shift_open follows the open mark either way.
    const Case cases[] = {
        {false, false, false}, {false, true, false}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        // The context is local to this callback, so the checks are made inside it, while its
        // selectors are alive.
        auto fresh = toolkit::reactive::create_root([&] {
            auto made = app_state::make_pos_context(
                std::make_shared<quillmark_ui::infrastructure::storage::parked_store::MemParkedStore>(),
                [] { return quillmark_ui::core::DateTime::from_unix(0); });
            if (c.resolved) made.session.mark_shift_resolved();
            if (c.open) made.session.mark_shift_open();
            EXPECT_EQ(made.till.shift_open.get_untracked(), c.open);
            EXPECT_EQ(made.till.shift_missing.get_untracked(), c.missing) << c.resolved << c.open;
        });
    }
}

}  // namespace till_selector_test
