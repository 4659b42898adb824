// CartCommands: each named edit lands on the active tab (rename on the named one) and is
// stamped; without an active tab none changes anything; the warehouse a cart already
// sells from is never replaced by a default or by an add.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "application/cart_service.hpp"
#include "infrastructure/storage/parked_store.hpp"
#include "state/tabs_state.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace cart_commands_test {

using namespace quillmark_ui::state::tabs_state;
using quillmark_ui::application::cart_service::CartCommands;

namespace {

// Runs CartCommands against a TabsState over an in-memory store and reads the results back from
// the tabs. Two tabs are loaded, the first being active, and the clock stands a minute after their
// stamps, so an edit shows in updated_at. A table pairs each command with a check of its effect;
// one test runs it with an active tab and another without. The remaining tests cover what the
// table cannot: renaming a hidden tab, keeping the warehouse and switching tabs.
Uuid id(int n) {
    // A UUID's text has 36 characters, plus one for the terminator. The number fills the last
    // group padded to twelve digits, so id(101) ends in 000000000101.
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(text);
}

const DateTime t0 = DateTime::from_unix(1'700'000'000);

// Product ids start above 100 to stay apart from the tab ids: product(1) has id(101).
CatalogProduct product(int n) {
    CatalogProduct p;
    p.id = id(100 + n);
    p.sku = "SKU" + std::to_string(n);
    p.name = "Producto " + std::to_string(n);
    p.unit_price = Decimal(1000);
    return p;
}

// Each tab starts with one unit of product 1, which gives the line commands something to act on.
ParkedSale tab(int n) {
    ParkedSale t;
    t.id = id(n);
    t.label = "Venta " + std::to_string(n);
    t.created_at = t0;
    t.updated_at = t0;
    (void)t.cart.add_or_increment(product(1), Decimal(1));
    return t;
}

class CartCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A whole new TabsState replaces the old one, which drops earlier edits and the earlier
        // choice of active tab. The clock lambda reads the fixture's now at each call.
        tabs =
            TabsState(std::make_shared<quillmark_ui::infrastructure::storage::parked_store::MemParkedStore>(),
                      [this] { return now; });
        tabs.show_loaded({tab(1), tab(2)});
    }
    // Returns a copy of the tab as it stands at the call. The result is dereferenced unchecked, so
    // n must be a loaded tab, here 1 or 2.
    ParkedSale stored(int n) const { return *tabs.find_untracked(id(n)); }
    TabsState tabs;
    // Differs from t0 so that a stamped tab can be told from an untouched one.
    DateTime now = t0.plus_seconds(60);
    toolkit::reactive::Root root;
};

using Check = std::function<bool(const ParkedSale&)>;

struct Case {
    const char* command;
    // Gives back the changed tab, or nothing when no tab was changed.
    std::function<std::optional<ParkedSale>(const CartCommands&)> run;
    Check done;  // on tab 1, the active one
};

std::vector<Case> cases() {
    // Lines are addressed by their product's id, so this is the line of product 1 that tab() put
    // in the cart.
    const Uuid line = id(101);
    return {
        {"add_line", [](const CartCommands& c) { return c.add_line(product(2)); },
         [](const ParkedSale& t) { return t.cart.lines.size() == 2; }},
        {"add_line again", [](const CartCommands& c) { return c.add_line(product(1)); },
         [](const ParkedSale& t) {
             // Adding a product already in the cart raises its quantity from 1 to 2 and makes no
             // second line.
             return t.cart.lines.size() == 1 && t.cart.lines[0].quantity == Decimal(2);
         }},
        {"add_line_from", [](const CartCommands& c) { return c.add_line_from(product(2), id(50)); },
         [](const ParkedSale& t) {
             // The cart has no warehouse yet, so the one named with the product becomes the cart's
             // own.
             return t.cart.lines.size() == 2 && t.cart.selected_warehouse_id == id(50);
         }},
        {"remove_line", [line](const CartCommands& c) { return c.remove_line(line); },
         [](const ParkedSale& t) { return t.cart.lines.empty(); }},
        {"set_line", [line](const CartCommands& c) { return c.set_line(line, Decimal(3), Decimal(900)); },
         [](const ParkedSale& t) {
             return t.cart.lines[0].quantity == Decimal(3) && t.cart.lines[0].override_price == Decimal(900);
         }},
        {"set_discount",
         [line](const CartCommands& c) { return c.set_discount(line, Decimal(10), DiscountKind::Amount); },
         [](const ParkedSale& t) {
             return t.cart.lines[0].discount_value == Decimal(10) &&
                    t.cart.lines[0].discount_kind == DiscountKind::Amount;
         }},
        {"set_gift_iva_payer",
         [line](const CartCommands& c) { return c.set_gift_iva_payer(line, GiftIvaPayer::Company); },
         [](const ParkedSale& t) { return t.cart.lines[0].gift_iva_payer == GiftIvaPayer::Company; }},
        {"authorise_override", [](const CartCommands& c) { return c.authorise_override(id(7), t0); },
         [](const ParkedSale& t) { return t.override_user_id == id(7) && t.override_expires_at == t0; }},
        {"choose_customer",
         [](const CartCommands& c) {
             return c.choose_customer(CustomerDraft{id(3), "Ana", {}});
         },
         [](const ParkedSale& t) { return t.customer_label == std::optional<std::string>("Ana"); }},
        {"sell_to_final_consumer", [](const CartCommands& c) { return c.sell_to_final_consumer(); },
         [](const ParkedSale& t) {
             return t.customer && t.customer->label == CustomerDraft::consumidor_final().label;
         }},
        {"open_payment", [](const CartCommands& c) { return c.open_payment(); },
         [](const ParkedSale& t) { return t.payment_modal_open; }},
        {"rename_tab", [](const CartCommands& c) { return c.rename_tab(id(1), "Mesa 4"); },
         [](const ParkedSale& t) { return t.label == "Mesa 4"; }},
    };
}

}  // namespace

TEST_F(CartCommandsTest, EachCommandChangesTheActiveTabAndStampsIt) {
    for (const auto& c : cases()) {
        // Called by hand for each row, since the framework runs it once per test and the checks
        // expect the starting cart: add_line again needs quantity 1 to reach 2.
        SetUp();
        auto changed = c.run(CartCommands(tabs));
        ASSERT_TRUE(changed) << c.command;
        EXPECT_EQ(changed->id, id(1)) << c.command;
        EXPECT_TRUE(c.done(stored(1))) << c.command;
        EXPECT_EQ(stored(1).updated_at, now) << c.command;
        EXPECT_EQ(stored(2).updated_at, t0) << c.command;  // the other tab is left alone
    }
}

TEST_F(CartCommandsTest, WithoutAnActiveTabNoCommandChangesATab) {
    for (const auto& c : cases()) {
        if (std::string(c.command) == "rename_tab") continue;  // names its tab
        SetUp();
        // The tabs stay loaded and only the active choice is dropped, so stored(1) can still be
        // read below.
        tabs.activate(std::nullopt);
        EXPECT_FALSE(c.run(CartCommands(tabs))) << c.command;
        EXPECT_EQ(stored(1).updated_at, t0) << c.command;
    }
}

TEST_F(CartCommandsTest, RenameReachesATabThatIsNotShown) {
    EXPECT_TRUE(CartCommands(tabs).rename_tab(id(2), "Mesa 2"));
    EXPECT_EQ(stored(2).label, "Mesa 2");
    // No tab with this id is loaded, so the rename reports no change.
    EXPECT_FALSE(CartCommands(tabs).rename_tab(id(9), "Nadie"));
}

TEST_F(CartCommandsTest, TheCartsOwnWarehouseIsKept) {
    auto commands = CartCommands(tabs);
    // The first default is taken because the cart has no warehouse. The second, 51, is refused
    // because 50 is now in place.
    ASSERT_TRUE(commands.default_warehouse(id(50)));
    EXPECT_FALSE(commands.default_warehouse(id(51)));
    // The product is still added, but its warehouse 52 does not displace 50.
    ASSERT_TRUE(commands.add_line_from(product(2), id(52)));
    EXPECT_EQ(stored(1).cart.selected_warehouse_id, id(50));
}

TEST_F(CartCommandsTest, SwitchingShowsTheTabWithoutChangingIt) {
    CartCommands(tabs).switch_to(id(2));
    EXPECT_EQ(tabs.active_id().get_untracked(), id(2));
    // Switching is not an edit, so the stamp stays at t0 although the clock has moved on.
    EXPECT_EQ(stored(2).updated_at, t0);
}

}  // namespace cart_commands_test
