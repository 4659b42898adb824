// TabsService and the tabs' own writes: loading a shift's tabs, opening, switching, closing
// and selling tabs, the labels they get, the customer draft that follows the active tab,
// what reaches the store and in which order, and what a failed store call leaves behind.
#include <gtest/gtest.h>

#include <memory>

#include "../infrastructure/run_task.hpp"
#include "../services_sale/recording_sale_store.hpp"
#include "application/cart_service.hpp"
#include "application/tabs_service.hpp"
#include "fake_parked_store.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace tabs_service_test {

using namespace quillmark_ui;
using application::app_env::AppEnv;
using application::tabs_service::TabsService;
using core::DateTime;
using core::PosError;
using core::Uuid;
using domain::customer::CustomerDraft;
using infrastructure::storage::parked_store::ParkedSale;

namespace {

Uuid id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(text);
}

const Uuid shift = id(100);
const DateTime t0 = DateTime::from_unix(1'700'000'000);

CustomerDraft customer(const char* label) {
    CustomerDraft c;
    c.id = id(500);
    c.label = label;
    return c;
}

ParkedSale tab(int n, std::string label, std::optional<CustomerDraft> who = std::nullopt) {
    ParkedSale t = ParkedSale::make(
        shift, std::move(label), [] { return std::array<std::uint8_t, 16>{}; }, t0);
    t.id = id(n);
    t.customer = std::move(who);
    t.created_at = t.updated_at = t0.plus_seconds(n);
    return t;
}

std::vector<std::string> labels(const std::vector<ParkedSale>& tabs) {
    std::vector<std::string> out;
    for (const auto& t : tabs) out.push_back(t.label);
    return out;
}

class TabsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = application::app_env::make_app_env({.parked_store = store},
                                                 [] { return t0.plus_seconds(1000); }, {});
    }
    // with_tabs: the context shows these tabs (stored too), the given one active.
    void with_tabs(std::vector<ParkedSale> tabs, std::optional<int> active) {
        for (const auto& t : tabs) (void)fakes::run_now(store->upsert(t));
        store->calls.clear();
        env.ctx.tabs.show_loaded(std::move(tabs));
        env.ctx.tabs.activate(active ? std::optional<Uuid>(id(*active)) : std::nullopt);
    }
    std::vector<ParkedSale> tabs() const { return env.ctx.tabs.all().get_untracked(); }
    std::optional<Uuid> active() const { return env.ctx.tabs.active_id().get_untracked(); }
    std::string draft_label() const { return env.ctx.tabs.customer_draft().get_untracked().label; }

    std::shared_ptr<fakes::RecordingParkedStore> store = std::make_shared<fakes::RecordingParkedStore>();
    AppEnv env = application::app_env::make_app_env();
};

TEST_F(TabsServiceTest, LoadingAShiftWithoutTabsStoresCuenta1AndMakesItActive) {
    env.ctx.tabs.choose_customer(customer("Anterior"));  // no tab: the draft alone
    ASSERT_TRUE(fakes::run_now(TabsService::load_for_shift(env, shift)));
    ASSERT_EQ(labels(tabs()), std::vector<std::string>{"Cuenta 1"});
    EXPECT_EQ(active(), tabs()[0].id);
    EXPECT_EQ(tabs()[0].shift_id, shift);
    EXPECT_EQ(tabs()[0].created_at, env.clock());
    EXPECT_EQ(store->stored(shift), tabs());
    EXPECT_EQ(env.ctx.tabs.customer_draft().get_untracked(), CustomerDraft{});
}

TEST_F(TabsServiceTest, LoadingAShiftShowsItsStoredTabsFirstOneActive) {
    (void)fakes::run_now(store->upsert(tab(2, "Cuenta 2")));
    (void)fakes::run_now(store->upsert(tab(1, "Cuenta 1", customer("Ana"))));
    env.ctx.tabs.show_loaded({tab(9, "de otro turno")});
    ASSERT_TRUE(fakes::run_now(TabsService::load_for_shift(env, shift)));
    EXPECT_EQ(labels(tabs()), (std::vector<std::string>{"Cuenta 1", "Cuenta 2"}));
    EXPECT_EQ(active(), id(1));
    EXPECT_EQ(draft_label(), "Ana");
}

TEST_F(TabsServiceTest, AFailedLoadLeavesTheContextAsItWas) {
    struct Case {
        const char* name;
        bool fail_list;
        bool fail_upsert;
    };
    for (const Case& c : {Case{"list fails", true, false}, Case{"storing Cuenta 1 fails", false, true}}) {
        SCOPED_TRACE(c.name);
        with_tabs({tab(7, "Vieja", customer("Eva"))}, 7);
        if (c.fail_list) store->fail_list = PosError::local_db("disco lleno");
        if (c.fail_upsert) store->fail_upsert = PosError::local_db("disco lleno");
        auto result = fakes::run_now(TabsService::load_for_shift(env, id(101)));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text(), "disco lleno");
        EXPECT_EQ(labels(tabs()), std::vector<std::string>{"Vieja"});
        EXPECT_EQ(active(), id(7));
        EXPECT_EQ(draft_label(), "Eva");
        EXPECT_TRUE(store->stored(id(101)).empty());
    }
}

// The sale screen loads the shift's tabs again as it opens, while the cashier may already be
// scanning: the list is read after the writes queued before it, and a change made while it is
// read (the tabs on screen being that shift's) keeps the screen's newer tabs.
TEST_F(TabsServiceTest, ALoadNeverBringsBackAnOlderTab) {
    with_tabs({tab(1, "Cuenta 1"), tab(2, "Cuenta 2")}, 2);
    store->holding = true;
    env.ctx.tabs.rename_tab(id(2), "Mesa 2");  // queued, not yet landed
    auto loading = infrastructure::task::start(TabsService::load_for_shift(env, shift));
    EXPECT_EQ(store->calls, std::vector<std::string>{"upsert Mesa 2"}) << "the list overtook a write";
    ASSERT_TRUE(store->release_next());
    ASSERT_TRUE(store->release_next());
    ASSERT_TRUE(loading.is_set());
    EXPECT_EQ(labels(tabs()), (std::vector<std::string>{"Cuenta 1", "Mesa 2"}));
    EXPECT_EQ(active(), id(1));  // nothing changed meanwhile: the first tab, as on every load

    // Changed while the list is read: the line added and the tab chosen stay.
    env.ctx.tabs.activate(id(2));
    loading = infrastructure::task::start(TabsService::load_for_shift(env, shift));
    ASSERT_EQ(store->waiting(), 1u);
    auto line = env.ctx.tabs.update_active_cart(
        [](domain::cart::PosCart& cart) { cart.selected_invoice_term_text = "escaneado"; });
    ASSERT_TRUE(line);
    ASSERT_TRUE(store->release_next());
    ASSERT_TRUE(loading.is_set());
    EXPECT_TRUE(loading.await_resume());
    EXPECT_EQ(active(), id(2));
    EXPECT_EQ(tabs().at(1).cart.selected_invoice_term_text, std::optional<std::string>("escaneado"));
    ASSERT_TRUE(store->release_next());
    EXPECT_EQ(store->stored(shift), tabs());

    // Another shift's tabs on screen are replaced whatever changed meanwhile.
    loading = infrastructure::task::start(TabsService::load_for_shift(env, id(101)));
    env.ctx.tabs.activate(id(1));
    ASSERT_TRUE(store->release_next());  // the list
    ASSERT_TRUE(store->release_next());  // "Cuenta 1" of the new shift
    ASSERT_TRUE(loading.is_set());
    EXPECT_EQ(labels(tabs()), std::vector<std::string>{"Cuenta 1"});
    EXPECT_EQ(tabs().at(0).shift_id, id(101));
}

TEST_F(TabsServiceTest, ANewTabIsNumberedAfterTheTabsOpenAndBecomesActive) {
    struct Case {
        int open;
        const char* label;
    };
    for (const Case& c : {Case{0, "Cuenta 1"}, Case{1, "Cuenta 2"}, Case{2, "Cuenta 3"}}) {
        SCOPED_TRACE(c.label);
        std::vector<ParkedSale> open;
        for (int i = 1; i <= c.open; ++i) open.push_back(tab(i, "T" + std::to_string(i), customer("Ana")));
        with_tabs(open, c.open > 0 ? std::optional<int>(1) : std::nullopt);
        auto made = fakes::run_now(TabsService::open_new_tab(env, shift));
        ASSERT_TRUE(made);
        ASSERT_EQ(tabs().size(), static_cast<std::size_t>(c.open + 1));
        EXPECT_EQ(tabs().back().label, c.label);
        EXPECT_EQ(tabs().back().id, *made);
        EXPECT_EQ(active(), *made);
        EXPECT_EQ(draft_label(), "");
        EXPECT_EQ(store->calls, std::vector<std::string>{std::string("upsert ") + c.label});
        for (const auto& t : store->stored(shift)) (void)fakes::run_now(store->remove(t.id));
    }
}

TEST_F(TabsServiceTest, LabelsRepeatAfterAMiddleTabCloses) {
    with_tabs({tab(1, "Cuenta 1"), tab(2, "Cuenta 2"), tab(3, "Cuenta 3")}, 1);
    ASSERT_TRUE(fakes::run_now(TabsService::close_tab(env, id(2), shift)));
    ASSERT_TRUE(fakes::run_now(TabsService::open_new_tab(env, shift)));
    EXPECT_EQ(labels(tabs()), (std::vector<std::string>{"Cuenta 1", "Cuenta 3", "Cuenta 3"}));
}

TEST_F(TabsServiceTest, AFailedNewTabChangesNothing) {
    with_tabs({tab(1, "Cuenta 1", customer("Ana"))}, 1);
    store->fail_upsert = PosError::local_db("sin espacio");
    EXPECT_FALSE(fakes::run_now(TabsService::open_new_tab(env, shift)));
    EXPECT_EQ(labels(tabs()), std::vector<std::string>{"Cuenta 1"});
    EXPECT_EQ(active(), id(1));
    EXPECT_EQ(draft_label(), "Ana");
}

TEST_F(TabsServiceTest, SwitchingShowsTheTabsCustomerEvenForAnUnknownId) {
    with_tabs({tab(1, "Cuenta 1", customer("Ana")), tab(2, "Cuenta 2", customer("Luis")), tab(3, "Cuenta 3")},
              1);
    struct Case {
        int to;
        const char* draft;
    };
    for (const Case& c : {Case{2, "Luis"}, Case{3, ""}, Case{1, "Ana"}, Case{42, ""}}) {
        SCOPED_TRACE(c.to);
        env.ctx.tabs.activate(id(c.to));
        EXPECT_EQ(active(), id(c.to));
        EXPECT_EQ(draft_label(), c.draft);
    }
    EXPECT_TRUE(store->calls.empty());
}

TEST_F(TabsServiceTest, ClosingATab) {
    struct Case {
        const char* name;
        int closed;
        int active_before;
        int active_after;
        const char* draft_after;
    };
    const Case cases[] = {
        {"the active one: the first remaining becomes active", 2, 2, 1, "Ana"},
        {"the active first one: the next becomes active", 1, 1, 2, "Luis"},
        {"another one: the active tab and draft stay", 3, 2, 2, "Luis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        with_tabs(
            {tab(1, "Cuenta 1", customer("Ana")), tab(2, "Cuenta 2", customer("Luis")), tab(3, "Cuenta 3")},
            c.active_before);
        ASSERT_TRUE(fakes::run_now(TabsService::close_tab(env, id(c.closed), shift)));
        EXPECT_EQ(tabs().size(), 2u);
        for (const auto& t : tabs()) EXPECT_NE(t.id, id(c.closed));
        EXPECT_EQ(active(), id(c.active_after));
        EXPECT_EQ(draft_label(), c.draft_after);
        EXPECT_EQ(store->calls, std::vector<std::string>{"delete " + id(c.closed).to_string()});
        EXPECT_EQ(store->stored(shift).size(), 2u);
        for (const auto& t : store->stored(shift)) (void)fakes::run_now(store->remove(t.id));
    }
}

TEST_F(TabsServiceTest, ClosingTheOnlyTabOpensAFreshOne) {
    with_tabs({tab(1, "Cuenta 4", customer("Ana"))}, 1);
    ASSERT_TRUE(fakes::run_now(TabsService::close_tab(env, id(1), shift)));
    ASSERT_EQ(labels(tabs()), std::vector<std::string>{"Cuenta 1"});
    EXPECT_NE(tabs()[0].id, id(1));
    EXPECT_EQ(active(), tabs()[0].id);
    EXPECT_EQ(draft_label(), "");
    EXPECT_EQ(store->stored(shift), tabs());
}

TEST_F(TabsServiceTest, AFailedCloseKeepsTheTab) {
    with_tabs({tab(1, "Cuenta 1", customer("Ana")), tab(2, "Cuenta 2")}, 1);
    store->fail_delete = PosError::local_db("bloqueado");
    EXPECT_FALSE(fakes::run_now(TabsService::close_tab(env, id(1), shift)));
    EXPECT_EQ(tabs().size(), 2u);
    EXPECT_EQ(active(), id(1));
    EXPECT_EQ(draft_label(), "Ana");
}

TEST_F(TabsServiceTest, WhenTheReplacementOfTheLastTabFailsNoTabIsActive) {
    with_tabs({tab(1, "Cuenta 1", customer("Ana"))}, 1);
    store->fail_upsert = PosError::local_db("sin espacio");
    auto result = fakes::run_now(TabsService::close_tab(env, id(1), shift));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "sin espacio");
    EXPECT_TRUE(tabs().empty());
    EXPECT_EQ(active(), std::nullopt);
    EXPECT_EQ(draft_label(), "");
    EXPECT_TRUE(store->stored(shift).empty());
}

TEST_F(TabsServiceTest, CheckoutRemovesTheSoldTabFromStoreAndContext) {
    with_tabs({tab(1, "Cuenta 1"), tab(2, "Cuenta 2", customer("Luis"))}, 2);
    ASSERT_TRUE(fakes::run_now(TabsService::checkout_active(env, shift)));
    EXPECT_EQ(labels(tabs()), std::vector<std::string>{"Cuenta 1"});
    EXPECT_EQ(labels(store->stored(shift)), std::vector<std::string>{"Cuenta 1"});
    EXPECT_EQ(active(), id(1));
    EXPECT_EQ(draft_label(), "");
}

// The answer of a sale can come while another tab is active: the sold one goes, by its id.
TEST_F(TabsServiceTest, TheSoldTabLeavesByItsIdEvenWhenItsRowCannotBeDeleted) {
    struct Case {
        const char* name;
        bool delete_fails;
    };
    for (const Case& c : {Case{"deleted", false}, Case{"the delete fails", true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        with_tabs({tab(1, "Cuenta 1"), tab(2, "Cuenta 2"), tab(3, "Cuenta 3")}, 2);
        if (c.delete_fails) store->fail_delete = PosError::local_db("disco lleno");
        auto result = fakes::run_now(TabsService::checkout_tab(env, id(1), shift));
        EXPECT_EQ(result.has_value(), !c.delete_fails);
        EXPECT_EQ(labels(tabs()), (std::vector<std::string>{"Cuenta 2", "Cuenta 3"}));
        EXPECT_EQ(active(), id(2));
        EXPECT_EQ(store->stored(shift).size(), c.delete_fails ? 3u : 2u);
    }
    // Selling the active tab moves to the first one left.
    with_tabs({tab(1, "Cuenta 1"), tab(2, "Cuenta 2")}, 2);
    ASSERT_TRUE(fakes::run_now(TabsService::checkout_tab(env, id(2), shift)));
    EXPECT_EQ(active(), id(1));
}

// A tab whose sale reached the outbox was sold, even if the program stopped before the tab
// was deleted: the next load drops it. A mark naming no stored sale (the program stopped
// before the sale was stored, or the shop refused it) leaves the cart to be charged.
TEST_F(TabsServiceTest, LoadingDropsTabsWhoseSaleIsInTheOutbox) {
    auto sold = tab(1, "Cuenta 1");
    sold.checkout_local_id = id(900);
    auto tried = tab(2, "Cuenta 2");
    tried.checkout_local_id = id(901);
    infrastructure::storage::sale_store::NewOfflineSale sale;
    sale.local_id = id(900);
    sale.shift_id = shift;
    sale.created_at = t0;
    sale.cart_json = sale.totals_json = "{}";
    sale.payment_method = "Cash";
    ASSERT_TRUE(fakes::run_now(env.sale_store->save(sale)));
    for (const auto& t : {sold, tried, tab(3, "Cuenta 3")}) (void)fakes::run_now(store->upsert(t));

    ASSERT_TRUE(fakes::run_now(TabsService::load_for_shift(env, shift)));
    EXPECT_EQ(labels(tabs()), (std::vector<std::string>{"Cuenta 2", "Cuenta 3"}));
    EXPECT_EQ(active(), id(2));
    EXPECT_EQ(labels(store->stored(shift)), (std::vector<std::string>{"Cuenta 2", "Cuenta 3"}));

    // An outbox that cannot be read throws no cart away.
    (void)fakes::run_now(store->upsert(sold));
    auto unreadable = std::make_shared<fakes::RecordingSaleStore>();
    unreadable->failing.insert("list_by_shift");
    env.sale_store = unreadable;
    ASSERT_TRUE(fakes::run_now(TabsService::load_for_shift(env, shift)));
    EXPECT_EQ(labels(tabs()), (std::vector<std::string>{"Cuenta 1", "Cuenta 2", "Cuenta 3"}));
}

TEST_F(TabsServiceTest, TheCheckoutMarkIsKeptOnTheTabAndItsRow) {
    with_tabs({tab(1, "Cuenta 1"), tab(2, "Cuenta 2")}, 2);
    ASSERT_TRUE(fakes::run_now(env.ctx.tabs.mark_checkout(id(1), id(900))));
    EXPECT_EQ(tabs()[0].checkout_local_id, id(900));
    EXPECT_EQ(store->stored(shift)[0].checkout_local_id, id(900));
    ASSERT_TRUE(fakes::run_now(env.ctx.tabs.mark_checkout(id(1), std::nullopt)));
    EXPECT_EQ(store->stored(shift)[0].checkout_local_id, std::nullopt);
    EXPECT_EQ(tabs()[1].checkout_local_id, std::nullopt);
    EXPECT_TRUE(fakes::run_now(env.ctx.tabs.mark_checkout(id(7), id(900))));  // no such tab
}

TEST_F(TabsServiceTest, CheckoutWithoutAnActiveTabDoesNothing) {
    with_tabs({tab(1, "Cuenta 1")}, std::nullopt);
    EXPECT_TRUE(fakes::run_now(TabsService::checkout_active(env, shift)));
    EXPECT_TRUE(store->calls.empty());
    EXPECT_EQ(tabs().size(), 1u);
}

TEST_F(TabsServiceTest, AChangeToATabStoresTheTabAsTheStateHoldsIt) {
    with_tabs({tab(1, "Cuenta 1"), tab(2, "Cuenta 2")}, 1);
    env.ctx.tabs.set_active_customer(customer("Ana"));
    env.ctx.tabs.rename_tab(id(2), "Mesa 2");
    EXPECT_EQ(store->calls, (std::vector<std::string>{"upsert Cuenta 1", "upsert Mesa 2"}));
    EXPECT_EQ(store->stored(shift), tabs());

    // A failed write is answered to the one change that waits on its write, the checkout mark.
    store->fail_upsert = PosError::local_db("sin espacio");
    auto failed = fakes::run_now(env.ctx.tabs.mark_checkout(id(1), id(900)));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text(), "sin espacio");
}

TEST_F(TabsServiceTest, AChangeThatFindsNoTabStoresNothing) {
    struct Case {
        const char* name;
        std::optional<int> active;
    };
    for (const Case& c : {Case{"no active tab", std::nullopt}, Case{"active id not in the list", 9}}) {
        SCOPED_TRACE(c.name);
        with_tabs({tab(1, "Cuenta 1")}, c.active);
        EXPECT_FALSE(env.ctx.tabs.set_checkout_deferred(true));
        EXPECT_FALSE(env.ctx.tabs.rename_tab(id(8), "Mesa 8"));
        EXPECT_TRUE(fakes::run_now(env.ctx.tabs.mark_checkout(id(8), id(900))));
        EXPECT_TRUE(store->calls.empty());
    }
}

// The screen's defaults, the catalogue's data and the list changes the service makes around
// its own store calls write nothing.
TEST_F(TabsServiceTest, TheUnsavedChangesWriteNothing) {
    with_tabs({tab(1, "Cuenta 1"), tab(2, "Cuenta 2")}, 1);
    ASSERT_TRUE(env.ctx.tabs.update_active_cart_unsaved(
        [](domain::cart::PosCart& cart) { cart.selected_warehouse_id = id(30); }));
    env.ctx.tabs.sync_catalog_unsaved({});
    env.ctx.tabs.activate(id(2));
    env.ctx.tabs.remove_deleted(id(2));
    env.ctx.tabs.add_stored(tab(3, "Cuenta 3"));
    env.ctx.tabs.clear();
    EXPECT_TRUE(store->calls.empty());
}

// A change is stored when it is made: a close made after it cannot overtake its write, so
// the closed tab does not come back.
TEST_F(TabsServiceTest, AChangeMadeBeforeACloseLandsBeforeTheDelete) {
    with_tabs({tab(1, "Cuenta 1"), tab(2, "Cuenta 2")}, 2);
    store->holding = true;
    ASSERT_TRUE(env.ctx.tabs.set_payment_modal_open(true));
    auto closing = infrastructure::task::start(TabsService::checkout_active(env, shift));

    ASSERT_EQ(store->calls, std::vector<std::string>{"upsert Cuenta 2"});
    ASSERT_TRUE(store->release_next());
    ASSERT_EQ(store->calls, (std::vector<std::string>{"upsert Cuenta 2", "delete " + id(2).to_string()}));
    EXPECT_FALSE(closing.is_set());
    ASSERT_TRUE(store->release_next());
    ASSERT_TRUE(closing.is_set());
    EXPECT_TRUE(closing.await_resume());
    EXPECT_EQ(labels(store->stored(shift)), std::vector<std::string>{"Cuenta 1"});
}

// A change made while a reaction to the tabs changes the tab again is stored with that
// change too, after the reaction's own write: the store ends as the state.
TEST_F(TabsServiceTest, AWriteCarriesWhatAReactionChangedMeanwhile) {
    with_tabs({tab(1, "Cuenta 1")}, 1);
    auto renamed = std::make_shared<bool>(false);
    auto reactions = toolkit::reactive::create_root([this, renamed] {
        toolkit::reactive::create_render_effect([this, renamed] {
            bool open =
                env.ctx.tabs.active().tab.with([](const auto& t) { return t && t->payment_modal_open; });
            if (!open || *renamed) return;
            *renamed = true;
            toolkit::reactive::untrack([&] { env.ctx.tabs.rename_tab(id(1), "En cobro"); });
        });
    });
    ASSERT_TRUE(env.ctx.tabs.set_payment_modal_open(true));
    ASSERT_EQ(tabs().at(0).label, "En cobro");
    EXPECT_EQ(store->calls.size(), 2u);
    EXPECT_EQ(store->stored(shift), tabs());
    reactions.dispose();
}

// The mark's write is queued when it is made, not when its task is first resumed: a close
// made after it cannot overtake it.
TEST_F(TabsServiceTest, AMarkMadeBeforeACloseLandsBeforeTheDelete) {
    with_tabs({tab(1, "Cuenta 1"), tab(2, "Cuenta 2")}, 2);
    store->holding = true;
    auto saving = env.ctx.tabs.mark_checkout(id(2), id(900));  // not yet resumed
    auto closing = infrastructure::task::start(TabsService::checkout_active(env, shift));
    auto saved = infrastructure::task::start(std::move(saving));

    ASSERT_EQ(store->calls, std::vector<std::string>{"upsert Cuenta 2"});
    ASSERT_TRUE(store->release_next());
    ASSERT_EQ(store->calls, (std::vector<std::string>{"upsert Cuenta 2", "delete " + id(2).to_string()}));
    EXPECT_TRUE(saved.is_set());
    EXPECT_FALSE(closing.is_set());
    ASSERT_TRUE(store->release_next());
    ASSERT_TRUE(closing.is_set());
    EXPECT_TRUE(closing.await_resume());
    EXPECT_EQ(labels(store->stored(shift)), std::vector<std::string>{"Cuenta 1"});
}

// Writes never overlap: each one reaches the store only after the one before it answered,
// even when an earlier one fails.
TEST_F(TabsServiceTest, StoreWritesRunOneAfterAnother) {
    with_tabs({tab(1, "Cuenta 1"), tab(2, "Cuenta 2")}, 1);
    store->holding = true;
    store->fail_upsert = PosError::local_db("ocupado");
    auto first = infrastructure::task::start(env.ctx.tabs.mark_checkout(id(1), id(900)));
    auto second = infrastructure::task::start(env.ctx.tabs.mark_checkout(id(2), id(901)));
    auto third = infrastructure::task::start(TabsService::open_new_tab(env, shift));
    EXPECT_EQ(store->waiting(), 1u);
    ASSERT_TRUE(store->release_next());
    EXPECT_FALSE(first.await_resume());
    EXPECT_FALSE(second.is_set());
    EXPECT_EQ(store->waiting(), 1u);
    ASSERT_TRUE(store->release_next());
    EXPECT_TRUE(second.await_resume());
    ASSERT_TRUE(store->release_next());
    EXPECT_TRUE(third.await_resume());
    EXPECT_EQ(store->calls,
              (std::vector<std::string>{"upsert Cuenta 1", "upsert Cuenta 2", "upsert Cuenta 3"}));
}

// A caller that goes away while its write waits must not be resumed when the write lands.
TEST_F(TabsServiceTest, ADroppedWaitingSaveStillLandsAndResumesNobody) {
    auto loop = std::make_shared<toolkit::async::ManualLoop>();
    toolkit::async::set_event_loop(loop);
    with_tabs({tab(1, "Cuenta 1")}, 1);
    store->holding = true;
    auto view = toolkit::reactive::create_root([this] {
        toolkit::async::spawn_scoped([tabs = env.ctx.tabs] { return tabs.mark_checkout(id(1), id(900)); });
    });
    loop->run_until_idle();
    ASSERT_EQ(store->waiting(), 1u);
    view.dispose();
    loop->run_until_idle();

    env.ctx.tabs.rename_tab(id(1), "Mesa 1");  // its own write, queued behind the dropped one
    auto later = infrastructure::task::start(env.ctx.tabs.mark_checkout(id(1), std::nullopt));
    ASSERT_TRUE(store->release_next());
    ASSERT_TRUE(store->release_next());
    ASSERT_TRUE(store->release_next());
    EXPECT_TRUE(later.await_resume());
    EXPECT_EQ(labels(store->stored(shift)), std::vector<std::string>{"Mesa 1"});
    toolkit::async::set_event_loop(toolkit::async::make_default_event_loop());
}

}  // namespace

}  // namespace tabs_service_test
