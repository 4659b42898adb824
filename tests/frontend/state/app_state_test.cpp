// PosContext: the stores it aggregates start as their own, and components below find the
// context that was provided.
#include "state/app_state.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "infrastructure/storage/parked_store.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace app_state_test {

namespace {

using namespace quillmark_ui::state::app_state;

// The store in memory and the fixed clock keep the test apart from real storage and time. The
// product list is a pointer, read through here, so it must be set even when there is nothing in
// it.
TEST(PosContext, StartsSignedOutWithoutTabsCatalogueOrReceipt) {
    auto ctx = make_pos_context(
        std::make_shared<quillmark_ui::infrastructure::storage::parked_store::MemParkedStore>(),
        [] { return quillmark_ui::core::DateTime::from_unix(1'700'000'000); });
    EXPECT_FALSE(ctx.session.cashier().get_untracked());
    EXPECT_TRUE(ctx.tabs.all().get_untracked().empty());
    EXPECT_FALSE(ctx.tabs.active_id().get_untracked());
    EXPECT_TRUE(ctx.catalog.products().get_untracked()->empty());
    EXPECT_FALSE(ctx.receipt.snapshot().get_untracked());
}

// same_cell compares the cells themselves, not their values. Two separate new contexts would hold
// equal, empty values, so comparing those would prove nothing.
TEST(PosContextProvision, ComponentsBelowFindTheSameContext) {
    auto root = toolkit::reactive::create_root([] {
        auto provided = provide_pos_context();
        // The effect stands in for a component below: expect_pos_context is called inside it and
        // has to find what the root provided.
        toolkit::reactive::create_render_effect([provided] {
            auto found = expect_pos_context();
            EXPECT_TRUE(found.tabs.all().same_cell(provided.tabs.all()));
            EXPECT_TRUE(found.session.cashier().same_cell(provided.session.cashier()));
            EXPECT_TRUE(found.catalog.products().same_cell(provided.catalog.products()));
            EXPECT_TRUE(found.receipt.snapshot().same_cell(provided.receipt.snapshot()));
        });
    });
}

}  // namespace

}  // namespace app_state_test
