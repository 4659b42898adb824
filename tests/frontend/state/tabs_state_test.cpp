// TabsState: the active-tab reads and every change operation, around the edges: no active
// tab, an active id that matches no tab, the payment-method rule of the drafts, customer
// changes, override expiry, the catalogue reaching every tab and the selectors.
#include <gtest/gtest.h>

#include <memory>

#include "infrastructure/storage/parked_store.hpp"
#include "state/catalog_state.hpp"
#include "state/tabs_state.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace tabs_state_test {

using namespace quillmark_ui::state::tabs_state;
using quillmark_ui::domain::payment::PaymentMethodKind;

namespace {

// The buffer holds the 36 characters of a UUID and the closing null. The number fills the last
// twelve digits, so id(1) ends in 000000000001 and equal numbers give equal ids. The parse result
// is dereferenced unchecked, so n must not be negative: a minus sign would spoil the text.
Uuid id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(text);
}

// Loaded tabs carry this stamp while the fixture's clock stands 60 seconds later, so updated_at
// shows whether an operation touched a tab.
const DateTime t0 = DateTime::from_unix(1'700'000'000);

// The sale has a payment method but no drafts, and an empty cart. Tests that depend on the drafts
// rule set both themselves.
ParkedSale tab(int n, std::string label = "Venta") {
    ParkedSale t;
    t.id = id(n);
    t.label = std::move(label);
    t.payment_method = PaymentMethodKind::Cash;
    t.created_at = t0;
    t.updated_at = t0;
    return t;
}

// The remaining fields keep their defaults; the tests tell drafts apart by id and kind.
PaymentDraft draft(int n, PaymentMethodKind kind) {
    PaymentDraft d;
    d.id = id(n);
    d.method_kind = kind;
    return d;
}

class TabsStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The state is replaced before the effect below is created; the other way round the effect
        // would be subscribed to the cells of the default-built object. The clock reads the member
        // now at each call, so a test can move time by assigning it.
        tabs =
            TabsState(std::make_shared<quillmark_ui::infrastructure::storage::parked_store::MemParkedStore>(),
                      [this] { return now; });
        root = toolkit::reactive::create_root([this] {
            toolkit::reactive::create_render_effect([this] {
                (void)tabs.all().with([](const auto&) { return 0; });
                // Counts notifications of the tab list, not changes of its content. The empty
                // with() is there for the subscription alone.
                ++tab_notifications;
            });
        });
        // Creating the effect already ran it once, and that run is not a notification.
        tab_notifications = 0;
    }
    // activate comes after show_loaded so that the test's choice is the one that stands, including
    // the choice of no active tab. Both calls may notify, hence the reset at the end.
    void with_tabs(std::vector<ParkedSale> shown, std::optional<int> active) {
        tabs.show_loaded(std::move(shown));
        tabs.activate(active ? std::optional<Uuid>(id(*active)) : std::nullopt);
        tab_notifications = 0;
    }
    ParkedSale stored(int n) const {
        for (const auto& t : tabs.all().get_untracked())
            if (t.id == id(n)) return t;
        // ADD_FAILURE marks the test as failed but does not stop it, so an empty sale is returned
        // for the caller to go on with.
        ADD_FAILURE() << "no tab " << n;
        return {};
    }
    TabsState tabs;
    DateTime now = t0.plus_seconds(60);
    // Declared after tabs and now, so it is destroyed before the state its effect reads.
    toolkit::reactive::Root root;
    int tab_notifications = 0;
};

// Every active-tab operation, as one callable each.
std::vector<std::pair<const char*, std::function<std::optional<ParkedSale>(const TabsState&)>>> operations() {
    // Each callable answers with the changed sale, or with nothing when no tab was changed. The
    // two tests that loop over this list never have a matching active tab, so the ids and empty
    // edits are only placeholders that let the call be made. A new active-tab operation belongs in
    // this list to be covered by both.
    return {
        {"mutate_active", [](const TabsState& c) { return c.mutate_active([](ParkedSale&) {}); }},
        {"update_active_cart", [](const TabsState& c) { return c.update_active_cart([](PosCart&) {}); }},
        {"update_draft", [](const TabsState& c) { return c.update_draft(id(9), [](PaymentDraft&) {}); }},
        {"add_draft", [](const TabsState& c) { return c.add_draft(draft(9, PaymentMethodKind::Card)); }},
        {"remove_draft", [](const TabsState& c) { return c.remove_draft(id(9)); }},
        {"replace_drafts", [](const TabsState& c) { return c.replace_drafts({}); }},
        {"set_checkout_deferred", [](const TabsState& c) { return c.set_checkout_deferred(true); }},
        {"set_payment_modal_open", [](const TabsState& c) { return c.set_payment_modal_open(true); }},
        {"set_supervisor_override", [](const TabsState& c) { return c.set_supervisor_override(id(7), t0); }},
        {"set_active_invoice_term",
         [](const TabsState& c) { return c.set_active_invoice_term(id(5), "30 días"); }},
        {"set_active_cost_center", [](const TabsState& c) { return c.set_active_cost_center(id(5)); }},
        {"set_active_customer",
         [](const TabsState& c) {
             // The label matters here: the tests look for "Ana" in customer_draft to see whether
             // this call reached it.
             return c.set_active_customer(CustomerDraft{id(3), "Ana", {}});
         }},
    };
}

}  // namespace

// Construction alone fills neither the list nor the active id; the other tests get both through
// with_tabs.
TEST_F(TabsStateTest, StartsWithTheInitialValues) {
    EXPECT_TRUE(tabs.all().get_untracked().empty());
    EXPECT_FALSE(tabs.active_id().get_untracked());
}

TEST_F(TabsStateTest, WithoutAnActiveTabNothingChangesAndTabsIsNotNotified) {
    // A tab exists but is not active, so an operation that fell back on the first tab would be
    // caught.
    with_tabs({tab(1)}, std::nullopt);
    tabs.choose_customer(CustomerDraft{std::nullopt, "Mostrador", {}});
    EXPECT_TRUE(tabs.active_cart().lines.empty());
    // With no active tab the customer shown is the one given to choose_customer. That does not
    // make it a selected customer, as the next check shows.
    EXPECT_EQ(tabs.current_customer().label, "Mostrador");
    EXPECT_FALSE(tabs.has_selected_customer_untracked());
    EXPECT_FALSE(tabs.has_active_override());
    for (const auto& [name, op] : operations()) {
        EXPECT_FALSE(op(tabs)) << name;
        // The counter is not reset between rows, so zero here also covers choose_customer and the
        // earlier operations. The operations must give up before they write to the list.
        EXPECT_EQ(tab_notifications, 0) << name;
    }
    EXPECT_EQ(tabs.customer_draft().get_untracked().label, "Mostrador");  // set_active_customer left it
}

TEST_F(TabsStateTest, AnActiveIdWithoutItsTabNotifiesButChangesNothing) {
    // activate accepts an id that no loaded tab has, so every operation has to cope with one.
    with_tabs({tab(1)}, 2);
    for (const auto& [name, op] : operations()) {
        // The counter grows with each row, so each operation is measured against its own starting
        // point: exactly one notification, though no tab is found.
        int before = tab_notifications;
        EXPECT_FALSE(op(tabs)) << name;
        EXPECT_EQ(tab_notifications, before + 1) << name;
    }
    // Still the loaded stamp: the operations did not fall back on the one tab that does exist.
    EXPECT_EQ(stored(1).updated_at, t0);
    EXPECT_EQ(tabs.customer_draft().get_untracked().label, "Ana");  // set_active_customer still sets it
}

TEST_F(TabsStateTest, DraftOperationsKeepPaymentMethodOnTheFirstDraft) {
    // The tab starts deferred and with a Cash draft, so that adding a Card draft has to change
    // both the flag and the method.
    auto t = tab(1);
    t.payment_drafts = {draft(10, PaymentMethodKind::Cash)};
    t.checkout_deferred = true;
    with_tabs({t}, 1);

    // Adding is the exception to the first-draft rule. The first draft is still Cash, yet the
    // method becomes Card, the kind of the draft just added.
    auto added = tabs.add_draft(draft(11, PaymentMethodKind::Card));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->payment_method, PaymentMethodKind::Card);  // the new draft's kind
    EXPECT_FALSE(added->checkout_deferred);

    // Removal recomputes from what is left: draft 10 is now first, so the method returns to Cash.
    EXPECT_EQ(tabs.remove_draft(id(11))->payment_method, PaymentMethodKind::Cash);

    // The edit would set Other, but no draft has id 99 and it is never applied. The result still
    // goes through the recompute, which finds Cash in draft 10.
    auto updated =
        tabs.update_draft(id(99), [](PaymentDraft& d) { d.method_kind = PaymentMethodKind::Other; });
    ASSERT_TRUE(updated);  // no such draft: still recomputed, stamped and answered
    EXPECT_EQ(updated->payment_method, PaymentMethodKind::Cash);
    EXPECT_EQ(updated->updated_at, now);

    // Draft 10 is the only draft and therefore the first, so changing its kind changes the method
    // of the sale.
    tabs.update_draft(id(10), [](PaymentDraft& d) { d.method_kind = PaymentMethodKind::OnlineTransfer; });
    EXPECT_EQ(stored(1).payment_method, PaymentMethodKind::OnlineTransfer);

    // add_draft cleared the flag earlier. It is set again so that the empty replacement can be
    // seen to leave it alone.
    tabs.set_checkout_deferred(true);
    auto emptied = tabs.replace_drafts({});
    EXPECT_TRUE(emptied->payment_drafts.empty());
    EXPECT_FALSE(emptied->payment_method);
    EXPECT_TRUE(emptied->checkout_deferred);  // an empty list leaves it

    // The first of the two decides the method, so Card wins over the later Cash. A list with
    // drafts in it also ends the deferral, unlike the empty one above.
    auto replaced =
        tabs.replace_drafts({draft(12, PaymentMethodKind::Card), draft(13, PaymentMethodKind::Cash)});
    EXPECT_EQ(replaced->payment_method, PaymentMethodKind::Card);
    EXPECT_FALSE(replaced->checkout_deferred);
}

TEST_F(TabsStateTest, ChoosingAnotherCustomerClearsTheDrafts) {
    // The drafts survive when the customer id is the same before and after, and a missing customer
    // counts as a missing id. Names play no part: Ana to Luis, both without id, keeps them. Going
    // from id 3 to no customer compares an id with none and clears them.
    struct Case {
        const char* name;
        std::optional<CustomerDraft> before;
        std::optional<CustomerDraft> after;
        bool drafts_kept;
    };
    const Case cases[] = {
        {"other id", CustomerDraft{id(3), "Ana", {}}, CustomerDraft{id(4), "Luis", {}}, false},
        {"same id", CustomerDraft{id(3), "Ana", {}}, CustomerDraft{id(3), "Ana María", {}}, true},
        {"both without id", CustomerDraft{std::nullopt, "Ana", {}}, CustomerDraft{std::nullopt, "Luis", {}},
         true},
        {"none to no id", std::nullopt, CustomerDraft{std::nullopt, "Luis", {}}, true},
        {"id to none", CustomerDraft{id(3), "Ana", {}}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto t = tab(1);
        t.customer = c.before;
        // Draft, method and flag are all set beforehand, so each of them can be seen to be cleared
        // or kept.
        t.payment_drafts = {draft(10, PaymentMethodKind::Card)};
        t.payment_method = PaymentMethodKind::Card;
        t.checkout_deferred = true;
        with_tabs({t}, 1);
        auto changed = tabs.set_active_customer(c.after);
        ASSERT_TRUE(changed) << c.name;
        // The three go together: when the drafts are dropped, the deferral and the payment method
        // go with them.
        EXPECT_EQ(changed->payment_drafts.size(), c.drafts_kept ? 1u : 0u) << c.name;
        EXPECT_EQ(changed->checkout_deferred, c.drafts_kept) << c.name;
        EXPECT_EQ(changed->payment_method.has_value(), c.drafts_kept) << c.name;
        // The label follows the new customer even when the drafts are kept, so the "same id" row
        // ends with "Ana María".
        EXPECT_EQ(changed->customer_label,
                  c.after ? std::optional<std::string>(c.after->label) : std::nullopt)
            << c.name;
        // The separate customer_draft cell is kept in step with the tab, and clearing the customer
        // leaves it with an empty label.
        EXPECT_EQ(tabs.customer_draft().get_untracked().label, c.after ? c.after->label : "") << c.name;
    }
}

TEST_F(TabsStateTest, CurrentCustomerAndSelection) {
    struct Case {
        const char* name;
        std::optional<CustomerDraft> customer;
        std::optional<std::string> label;
        std::string expected_label;
        bool selected;
    };
    // The shown label and the selection follow different rules. A customer's label is shown as it
    // is, even blank, and otherwise a customer_label that is not blank. For the selection either
    // label will do if it is not blank: customer "  " with " Luis " shows "  " yet counts as
    // selected. An id alone does not select, as the customer of no-break spaces shows, and
    // blankness is not limited to ASCII spaces.
    const Case cases[] = {
        {"customer", CustomerDraft{id(3), "Ana", {}}, "otro", "Ana", true},
        {"blank customer, label", CustomerDraft{id(3), "  ", {}}, " Luis ", "  ", true},
        {"label only, kept untrimmed", std::nullopt, " Luis ", " Luis ", true},
        {"blank label", std::nullopt, "   ", "", false},
        {"label of no-break spaces", std::nullopt, "\xC2\xA0\xE3\x80\x80", "", false},
        {"customer of no-break spaces", CustomerDraft{id(3), "\xC2\xA0", {}}, std::nullopt, "\xC2\xA0",
         false},
        {"nothing", std::nullopt, std::nullopt, "", false},
    };
    for (const auto& c : cases) {
        auto t = tab(1);
        t.customer = c.customer;
        t.customer_label = c.label;
        with_tabs({t}, 1);
        EXPECT_EQ(tabs.current_customer().label, c.expected_label) << c.name;
        EXPECT_EQ(tabs.has_selected_customer_untracked(), c.selected) << c.name;
    }
}

TEST_F(TabsStateTest, OverrideIsActiveOnlyBeforeItsExpiry) {
    struct Case {
        const char* name;
        std::optional<Uuid> user;
        std::optional<DateTime> expires;
        bool active;
    };
    // An override needs both a user and an expiry strictly later than the clock. One second ahead
    // is active; the very instant of expiry is not.
    const Case cases[] = {
        {"later", id(7), now.plus_seconds(1), true},  {"equal to now", id(7), now, false},
        {"past", id(7), now.plus_seconds(-1), false}, {"no user", std::nullopt, now.plus_seconds(600), false},
        {"no expiry", id(7), std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto t = tab(1);
        t.override_user_id = c.user;
        t.override_expires_at = c.expires;
        with_tabs({t}, 1);
        EXPECT_EQ(tabs.has_active_override(), c.active) << c.name;
    }
}

TEST_F(TabsStateTest, RenameAndCatalogReachEveryTab) {
    with_tabs({tab(1, "A"), tab(2, "B")}, 1);
    // rename_tab finds its tab by id, here one that is not active, and takes an empty label as
    // given. It stamps the tab, and answers nothing for an id it does not know.
    auto renamed = tabs.rename_tab(id(2), "");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(stored(2).label, "");
    EXPECT_EQ(stored(2).updated_at, now);
    EXPECT_FALSE(tabs.rename_tab(id(9), "x"));

    quillmark_ui::state::catalog_state::CatalogState catalog;
    // An error is put in place first, so that its absence below shows that applying products
    // clears it.
    catalog.fail_load("sin red");
    int before = tab_notifications;
    catalog.apply_catalog_products(std::vector<CatalogProduct>{}, tabs);
    // Both tabs are refreshed in one write to the list, so readers wake once and not once for each
    // tab.
    EXPECT_EQ(tab_notifications, before + 1);
    // An empty list of products still counts as a loaded catalogue; the outer value is present.
    EXPECT_TRUE(catalog.products().get_untracked()->empty());
    EXPECT_FALSE(catalog.error().get_untracked());
    EXPECT_EQ(stored(1).updated_at, t0);  // not stamped
}

// The selectors: a reader re-runs only when the value it reads changes, not on every
// notification of `tabs`.
TEST_F(TabsStateTest, SelectorReadersRerunOnlyWhenTheirValueChanges) {
    using toolkit::reactive::create_render_effect;
    // The rows below fill these by position: {1, 0, 1, 0} means the tab and the drafts woke, the
    // cart and the totals did not.
    struct Runs {
        int tab = 0, cart = 0, drafts = 0, totals = 0;
    };
    // The price is given as text and parsed, and must be a valid decimal because the result is
    // dereferenced unchecked.
    auto product = [](int n, const char* price) {
        CatalogProduct p;
        p.id = id(n);
        p.name = "P";
        p.unit_price = *Decimal::parse(price);
        p.iva_percent = Decimal(19);
        return p;
    };
    struct Case {
        const char* name;
        std::function<void(const TabsState&)> change;
        Runs expected;  // re-runs caused by the change
    };
    // The expected numbers show where each value lives. An invoice term is part of the cart but
    // alters no amount, so the cart wakes and the totals do not; a quantity alters both. Setting
    // equal tabs or renaming tab 2 notifies the list but leaves all four values of the active tab
    // equal, so nobody wakes.
    const Case cases[] = {
        {"same tabs set again", [](const TabsState& c) { c.show_loaded(c.all().get_untracked()); }, {}},
        {"other tab renamed", [](const TabsState& c) { (void)c.rename_tab(id(2), "Mesa 2"); }, {}},
        {"active tab renamed", [](const TabsState& c) { (void)c.rename_tab(id(1), "Mesa 1"); }, {1, 0, 0, 0}},
        {"draft reference typed",
         [](const TabsState& c) {
             (void)c.update_draft(id(10), [](PaymentDraft& d) { d.reference = "ref"; });
         },
         {1, 0, 1, 0}},
        {"quantity changed",
         [](const TabsState& c) {
             (void)c.update_active_cart([](PosCart& cart) { cart.set_quantity(id(20), Decimal(2)); });
         },
         {1, 1, 0, 1}},
        {"invoice term chosen",
         [](const TabsState& c) { (void)c.set_active_invoice_term(id(5), "30 días"); },
         {1, 1, 0, 0}},
        {"another tab made active", [](const TabsState& c) { c.activate(id(2)); }, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = tab(1);
        // Tab 1 gets a draft and a cart line while tab 2 has neither, so switching tabs changes
        // all four values.
        first.payment_drafts = {draft(10, PaymentMethodKind::Cash)};
        ASSERT_TRUE(first.cart.add_or_increment(product(20, "119"), Decimal(1)));
        with_tabs({first, tab(2)}, 1);
        Runs runs;
        auto readers = toolkit::reactive::create_root([&] {
            create_render_effect([&] { (void)tabs.active().tab.get(), ++runs.tab; });
            create_render_effect([&] { (void)tabs.active().cart.get(), ++runs.cart; });
            create_render_effect([&] { (void)tabs.active().drafts.get(), ++runs.drafts; });
            create_render_effect([&] { (void)tabs.active().totals.get(), ++runs.totals; });
        });
        // Each reader ran once when it was created; only the runs caused by the change are to be
        // counted.
        runs = {};
        c.change(tabs);
        EXPECT_EQ(runs.tab, c.expected.tab);
        EXPECT_EQ(runs.cart, c.expected.cart);
        EXPECT_EQ(runs.drafts, c.expected.drafts);
        EXPECT_EQ(runs.totals, c.expected.totals);
        // The readers write to the runs of this pass, so they must end before it does.
        readers.dispose();
    }
}

TEST_F(TabsStateTest, SelectorsHoldTheActiveTabsValues) {
    EXPECT_FALSE(tabs.active().tab.get_untracked());
    EXPECT_TRUE(tabs.active().drafts.get_untracked().empty());
    // Without an active tab the totals are a valid result of zero, not an error.
    ASSERT_TRUE(tabs.active().totals.get_untracked());
    EXPECT_EQ(tabs.active().totals.get_untracked()->total, Decimal(0));

    auto t = tab(1);
    t.payment_drafts = {draft(10, PaymentMethodKind::Card)};
    CatalogProduct p;
    p.id = id(20);
    p.unit_price = Decimal(119);
    p.iva_percent = Decimal(19);
    // The price already contains the 19 % tax: 2 x 119 gives a total of 238, and 238 / 1.19 gives
    // a base of 200.
    ASSERT_TRUE(t.cart.add_or_increment(p, Decimal(2)));
    with_tabs({t}, 1);
    EXPECT_EQ(tabs.active().tab.get_untracked(), t);
    EXPECT_EQ(tabs.active().drafts.get_untracked(), t.payment_drafts);
    ASSERT_TRUE(tabs.active().totals.get_untracked());
    EXPECT_EQ(tabs.active().totals.get_untracked()->subtotal_base, Decimal(200));
    EXPECT_EQ(tabs.active().totals.get_untracked()->total, Decimal(238));

    // A quantity beyond the decimal type is the totals' error, not a wrong total.
    (void)tabs.update_active_cart([](PosCart& cart) {
        // The quantity itself can be held, since it parses, but multiplying it by the price of 119
        // cannot.
        cart.lines.front().quantity = *Decimal::parse("79228162514264337593543950335");
    });
    // Read again, because the earlier reads were of the value before the edit.
    auto totals = tabs.active().totals.get_untracked();
    ASSERT_FALSE(totals);
    // Overflow comes back as an error value that callers must test for before using the totals.
    EXPECT_EQ(totals.error().kind(), quillmark_ui::core::PosError::Kind::Message);
}

}  // namespace tabs_state_test
