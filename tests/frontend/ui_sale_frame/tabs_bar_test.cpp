// The tabs bar: one chip per open cart, switching, renaming, closing (asking first while
// the cart holds products) and opening tabs, which need the open shift.
#include <gtest/gtest.h>

#include "sale_frame_fixture.hpp"
#include "ui/components/pos/tabs_bar.hpp"

namespace tabs_bar_test {

namespace {

using namespace frame;
using quillmark_ui::domain::cart::PosCart;
using quillmark_ui::ui::components::pos::tabs_bar::tab_item_count;
using quillmark_ui::ui::components::pos::tabs_bar::TabsBar;

// Drives the tabs bar through document events and compares three places afterwards: the text on
// screen, the tab state in ctx and the parked-cart store. mount_bar starts from an active cart
// with two products and an empty second cart, and writes both to the store so that state and store
// agree before the test acts. Most steps go through the chips' labels and buttons, while some
// change the state directly to see the bar follow. The item count is checked on its own, without a
// document.
class TabsBarTest : public SaleFrameFixture {
protected:
    void mount_bar(bool with_shift = true) {
        mount(
            {tab(100, "Cuenta 1", {line(1, "Café", "11900", "19", "1.5"), line(2, "Pan", "5000", "0", "2")}),
             tab(101, "Cuenta 2")},
            [] { return TabsBar(); });
        // Comes after mount because saving needs env. Without it the tabs are still stored, but no
        // shift is.
        if (with_shift) open_shift();
        for (const auto& t : ctx->tabs.all().get_untracked()) {
            auto saving = env->parked_store->upsert(t);
            (void)fakes::run_now(std::move(saving));
        }
    }
    NodeId label_of(std::string_view label) const { return doc->find_by_text(doc->body(), "span", label); }
    // The index counts only the ✕ buttons, so 0 belongs to "Cuenta 1" and 1 to "Cuenta 2"; at()
    // throws if that chip is gone.
    NodeId close_button(std::size_t i) const {
        std::vector<NodeId> found;
        for (auto b : all("button"))
            if (doc->text_content(b) == "✕") found.push_back(b);
        return found.at(i);
    }
    // Taken from the state in tab order, so it can be compared with what the document shows.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& t : ctx->tabs.all().get_untracked()) out.push_back(t.label);
        return out;
    }
    bool highlighted(std::string_view label) const {
        // The chip is two levels above its label span. A change to that nesting breaks this lookup
        // and the ones in AChipFollowsItsCartAndNameInPlace.
        NodeId chip = doc->parent_of(doc->parent_of(label_of(label)));
        return doc->attribute(chip, "class")->find("border-indigo-500") != std::string::npos;
    }
};

TEST(TabItemCount, TruncatesEachQuantityToAWholeNumber) {
    struct Case {
        std::vector<const char*> quantities;
        long long count;
    };
    // Fractions are dropped: 1.5 counts as 1 and 2 as 2, giving 3, while 0.75 alone counts as 0. A
    // quantity too large for the count adds 0 and does not spoil the rest, which leaves 2 in the
    // last case.
    const Case cases[] = {
        {{}, 0},
        {{"1.5", "2"}, 3},
        {{"0.75"}, 0},
        {{"3.999", "1"}, 4},
        {{"79228162514264337593543950335", "2"}, 2},  // beyond a whole number in range
    };
    for (const auto& c : cases) {
        PosCart cart;
        std::uint8_t n = 1;
        // n gives each line its own product id, so the lines differ as real products would.
        for (auto q : c.quantities) cart.lines.push_back(line(n++, "x", "1", "0", q));
        EXPECT_EQ(tab_item_count(cart), c.count) << c.quantities.size();
    }
}

TEST_F(TabsBarTest, ShowsEveryTabWithItsFiguresAndSwitches) {
    mount_bar();
    // 1.5 x 11900 + 2 x 5000 = 27850.
    EXPECT_TRUE(shows("Cuenta 13 ít · $27.850✕"));
    // The label "Cuenta 2" runs straight into "0 ít", the count of an empty cart.
    EXPECT_TRUE(shows("Cuenta 20 ít · $0✕"));
    EXPECT_TRUE(shows("+ Nueva cuenta"));
    EXPECT_EQ(doc->attribute(button("+ Nueva cuenta"), "title"), "Abrir nueva cuenta");
    EXPECT_EQ(doc->attribute(close_button(0), "title"), "Cerrar cuenta");
    EXPECT_TRUE(highlighted("Cuenta 1"));
    EXPECT_FALSE(highlighted("Cuenta 2"));

    // The click is sent to the label inside the chip, and that is enough to switch.
    click(label_of("Cuenta 2"));
    EXPECT_EQ(ctx->tabs.active_id().get_untracked(), uuid_n(101));
    EXPECT_TRUE(highlighted("Cuenta 2"));
    EXPECT_FALSE(highlighted("Cuenta 1"));

    // A label changed elsewhere shows at once.
    ctx->tabs.rename_tab(uuid_n(100), "Mesa <4>");
    settle();
    // The angle brackets appear as typed, so a label is treated as text and not as markup.
    EXPECT_TRUE(shows("Mesa <4>3 ít"));
}

TEST_F(TabsBarTest, RenamingCommitsOnEnterOrLeavingAndCancelsOnEscape) {
    struct Case {
        const char* name;
        const char* typed;
        const char* how;  // "Enter", "Escape" or "blur"
        const char* label;
    };
    const Case cases[] = {
        {"enter stores the trimmed text", "  Mesa 4 ", "Enter", "Mesa 4"},
        {"leaving the field stores it", "Domicilio", "blur", "Domicilio"},
        {"spaces keep the old label", "   ", "Enter", "Cuenta 1"},
        {"escape keeps the old label", "Otra", "Escape", "Cuenta 1"},
    };
    for (const auto& c : cases) {
        // A rename changes both state and store, so each case needs a new fixture. The test
        // framework tears down the last one.
        TearDown();
        SetUp();
        mount_bar();
        doc->dispatch(label_of("Cuenta 1"), "dblclick");
        settle();
        ASSERT_EQ(all("input").size(), 1u) << c.name;
        NodeId field = input_at(0);
        EXPECT_EQ(value_of(field), "Cuenta 1") << c.name;
        // The field has to take the focus by itself, otherwise leaving it could not end the
        // renaming.
        EXPECT_EQ(doc->focused(), field) << c.name;
        type(field, c.typed);
        if (std::string(c.how) == "blur") {
            doc->dispatch(field, "blur");
            settle();
        } else {
            key(field, c.how);
        }
        // All the ways out remove the field, including those that keep the old label.
        EXPECT_TRUE(all("input").empty()) << c.name;
        EXPECT_EQ(labels().at(0), c.label) << c.name;
        // The store is compared too: a committed label must be saved, and a cancelled one must
        // leave the saved label alone.
        EXPECT_EQ(stored_tabs().at(0).label, c.label) << c.name;
        EXPECT_TRUE(shows(c.label)) << c.name;
    }
}

TEST_F(TabsBarTest, OnlyOneChipIsRenamedAtATime) {
    mount_bar();
    doc->dispatch(label_of("Cuenta 1"), "dblclick");
    settle();
    // The second chip is double-clicked while the first one's field is still open, so the single
    // field left must belong to the second.
    doc->dispatch(label_of("Cuenta 2"), "dblclick");
    settle();
    ASSERT_EQ(all("input").size(), 1u);
    EXPECT_EQ(value_of(input_at(0)), "Cuenta 2");
    // The double click neither switched tabs nor renamed the first chip.
    EXPECT_EQ(ctx->tabs.active_id().get_untracked(), uuid_n(100));
    EXPECT_EQ(labels().at(0), "Cuenta 1");
}

TEST_F(TabsBarTest, ClosingATabWithProductsAsksFirst) {
    mount_bar();
    click(close_button(0));
    EXPECT_TRUE(shows("Esta cuenta tiene productos sin cobrar. ¿Cerrarla y descartarla?"));
    // Refusing must close the question and leave both the tab list and the active tab as they
    // were.
    click("Cancelar");
    EXPECT_FALSE(shows("productos sin cobrar"));
    EXPECT_EQ(labels().size(), 2u);
    EXPECT_EQ(ctx->tabs.active_id().get_untracked(), uuid_n(100));

    click(close_button(0));
    // Confirming removes the tab from state and store, and the remaining tab becomes active
    // because the closed one was.
    click("Cerrar");
    EXPECT_EQ(labels(), std::vector<std::string>{"Cuenta 2"});
    EXPECT_EQ(stored_tabs().size(), 1u);
    EXPECT_EQ(ctx->tabs.active_id().get_untracked(), uuid_n(101));
}

TEST_F(TabsBarTest, AChipFollowsItsCartAndNameInPlace) {
    mount_bar();
    const NodeId chip = doc->parent_of(doc->parent_of(label_of("Cuenta 1")));
    // A scan adds a line: the figures change, the chip stays the element it was.
    ctx->tabs.update_active_cart(
        [](PosCart& cart) { cart.lines.push_back(line(3, "Leche", "4000", "0", "1")); });
    // Checked without settle(), so the chip has to update as part of the state change. The count
    // is 1 + 2 + 1 = 4 and the total 27850 + 4000 = 31850.
    EXPECT_TRUE(shows("Cuenta 14 ít · $31.850✕"));
    ctx->tabs.rename_tab(uuid_n(100), "Mesa 4");
    EXPECT_TRUE(shows("Mesa 44 ít · $31.850✕"));
    // The same node id shows that the chip was updated and not built again.
    EXPECT_EQ(doc->parent_of(doc->parent_of(label_of("Mesa 4"))), chip);

    // Emptied meanwhile, the tab closes without asking.
    ctx->tabs.update_active_cart([](PosCart& cart) { cart.lines.clear(); });
    // The decision to ask depends on the cart as it is at the click, not as it was when the chip
    // was created.
    click(close_button(0));
    EXPECT_FALSE(shows("productos sin cobrar"));
    EXPECT_EQ(labels(), std::vector<std::string>{"Cuenta 2"});
}

TEST_F(TabsBarTest, AnEmptyTabClosesWithoutAskingAndWithoutSwitching) {
    mount_bar();
    // Index 1 is the inactive, empty tab, so the active one has to stay where it was.
    click(close_button(1));
    EXPECT_FALSE(shows("productos sin cobrar"));
    EXPECT_EQ(labels(), std::vector<std::string>{"Cuenta 1"});
    EXPECT_EQ(ctx->tabs.active_id().get_untracked(), uuid_n(100));
}

TEST_F(TabsBarTest, OpeningATabMakesItActive) {
    mount_bar();
    click("+ Nueva cuenta");
    ASSERT_EQ(labels(), (std::vector<std::string>{"Cuenta 1", "Cuenta 2", "Cuenta 3"}));
    // The new tab is added at the end, so back() is the one that must be active.
    EXPECT_EQ(ctx->tabs.active_id().get_untracked(), ctx->tabs.all().get_untracked().back().id);
    EXPECT_TRUE(highlighted("Cuenta 3"));
    EXPECT_EQ(stored_tabs().size(), 3u);
}

TEST_F(TabsBarTest, WithoutAnOpenShiftNothingOpensOrCloses) {
    mount_bar(false);
    click("+ Nueva cuenta");
    click(close_button(1));
    click(close_button(0));
    // Finding this button proves that the filled cart still asks first; confirming then closes
    // nothing, as there is no open shift.
    click("Cerrar");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Cuenta 1", "Cuenta 2"}));
}

}  // namespace

}  // namespace tabs_bar_test
