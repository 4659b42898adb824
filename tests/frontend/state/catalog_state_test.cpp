// CatalogState: a load applied, a refresh that replaces the list alone and a failed load;
// the list is never null.
#include "state/catalog_state.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "infrastructure/storage/parked_store.hpp"
#include "state/tabs_state.hpp"

namespace catalog_state_test {

namespace {

using namespace quillmark_ui::state::catalog_state;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::state::tabs_state::TabsState;

// The id is the same for every name, so two calls give the same product under a new name. The test
// of the tabs relies on this.
CatalogProduct product(const char* name) {
    CatalogProduct p;
    p.id = *Uuid::parse("00000000-0000-4000-8000-000000000020");
    p.name = name;
    p.unit_price = Decimal(119);
    p.iva_percent = Decimal(19);
    return p;
}

// The pointer is checked first, as the next line reads through it.
TEST(CatalogState, StartsWithAnEmptyListAndNoError) {
    CatalogState catalog;
    ASSERT_TRUE(catalog.products().get_untracked());
    EXPECT_TRUE(catalog.products().get_untracked()->empty());
    EXPECT_FALSE(catalog.error().get_untracked());
}

// The tab gets the product under its old name, and a failed load leaves an error, so that there is
// something to replace and something to clear.
TEST(CatalogState, ALoadAppliedReplacesTheListClearsTheErrorAndReachesTheTabs) {
    CatalogState catalog;
    TabsState tabs(std::make_shared<quillmark_ui::infrastructure::storage::parked_store::MemParkedStore>(),
                   [] { return quillmark_ui::core::DateTime::from_unix(1'700'000'000); });
    quillmark_ui::state::tabs_state::ParkedSale tab;
    ASSERT_TRUE(tab.cart.add_or_increment(product("Antes"), Decimal(1)));
    tabs.show_loaded({tab});
    catalog.fail_load("sin red");

    catalog.apply_catalog_products({product("Después")}, tabs);
    ASSERT_EQ(catalog.products().get_untracked()->size(), 1u);
    EXPECT_EQ(catalog.products().get_untracked()->front().name, "Después");
    EXPECT_FALSE(catalog.error().get_untracked());
    // The cart's line took the new name, although only the catalogue was loaded: its product has
    // the same id as the loaded one.
    EXPECT_EQ(tabs.active_cart().lines.at(0).product.name, "Después");
}

TEST(CatalogState, ARefreshReplacesTheListAloneAndAFailedLoadEmptiesIt) {
    CatalogState catalog;
    catalog.fail_load("HTTP 500");
    EXPECT_EQ(catalog.error().get_untracked(), "HTTP 500");
    EXPECT_TRUE(catalog.products().get_untracked()->empty());

    catalog.replace_products({product("Café")});
    EXPECT_EQ(catalog.products().get_untracked()->size(), 1u);
    EXPECT_EQ(catalog.error().get_untracked(), "HTTP 500");  // the error stays

    // This failure comes with a product in the list, so it shows the list being emptied; the first
    // one found it empty already.
    catalog.fail_load("sin red");
    ASSERT_TRUE(catalog.products().get_untracked());
    EXPECT_TRUE(catalog.products().get_untracked()->empty());
    EXPECT_EQ(catalog.error().get_untracked(), "sin red");
}

// The sign-in's download counts for one sale screen only, and only while it is recent.
TEST(CatalogState, TheSignInsDownloadIsTakenOnceWhileRecent) {
    // Noted at 1000 with a limit of 60000, the download can be taken up to and including 61000. At
    // 61001 its age is 60001, too old; at 999 its age would be negative, which is refused as well.
    struct Case {
        const char* name;
        std::int64_t now;
        bool taken;
    } cases[] = {
        {"at once", 1000, true},
        {"a minute later", 61000, true},
        {"later", 61001, false},
        {"a clock set back", 999, false},
    };
    for (const auto& c : cases) {
        CatalogState catalog;
        // Nothing has been noted yet, so there is nothing to take.
        EXPECT_FALSE(catalog.take_sign_in_download(c.now, 60000)) << c.name;
        catalog.note_sign_in_download(1000);
        EXPECT_EQ(catalog.take_sign_in_download(c.now, 60000), c.taken) << c.name;
        // Holds for the refused cases too: no second call may succeed.
        EXPECT_FALSE(catalog.take_sign_in_download(c.now, 60000)) << c.name;  // spent
    }
}

}  // namespace

}  // namespace catalog_state_test
