// SalePrompts: the gift question after a discount follows what the line needs, and the
// screen's components find the prompts the screen provided.
#include "ui/pages/sale_prompts.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "toolkit/reactive/reactive.hpp"

namespace sale_prompts_test {

namespace {

using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::infrastructure::storage::parked_sale::ParkedSale;
using quillmark_ui::ui::pages::sale_prompts::SalePrompts;

// The buffer holds the 36 characters of a UUID and the terminating zero. `n` is padded to twelve
// decimal digits, so id(12) ends in 12, where the fixture's uuid_n(12) ends in 0c.
Uuid id(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return *Uuid::parse(text);
}

// tab_with: a tab holding line 5, fully discounted when `gift`.
ParkedSale tab_with(bool gift) {
    CartLine l;
    l.product.id = id(5);
    l.product.unit_price = *Decimal::parse("11900");
    l.product.iva_percent = Decimal(19);
    l.quantity = Decimal(1);
    // Only the value is set; the gift case relies on 100 covering the whole 11900 under the line's
    // default discount settings.
    if (gift) l.discount_value = Decimal(100);
    ParkedSale t;
    t.id = id(1);
    t.cart.lines = {l};
    return t;
}

}  // namespace

// The first three cases each lack one condition: a tab, a matching line, a full discount. The last
// one meets them all.
TEST(SalePrompts, TheGiftQuestionAfterADiscountFollowsTheLine) {
    struct Case {
        const char* name;
        std::optional<ParkedSale> tab;
        Uuid line;
        bool asked;
    };
    const Case cases[] = {
        {"no active tab", std::nullopt, id(5), false},
        {"no such line", tab_with(true), id(6), false},
        {"a line that is not a gift", tab_with(false), id(5), false},
        {"a line turned into a gift", tab_with(true), id(5), true},
    };
    for (const auto& c : cases) {
        SalePrompts prompts;
        prompts.ask_gift_iva(id(9));
        prompts.maybe_prompt_gift_iva_after_discount(c.tab, c.line);
        EXPECT_EQ(prompts.gift_iva_line().get_untracked(),
                  c.asked ? std::optional<Uuid>(c.line) : std::nullopt)
            << c.name;
    }
}

TEST(SalePrompts, ComponentsBelowTheScreenFindItsPrompts) {
    // The prompts are provided inside a root, and the effect created below them stands in for a
    // component looking them up.
    auto root = toolkit::reactive::create_root([] {
        SalePrompts provided;
        quillmark_ui::ui::pages::sale_prompts::provide_sale_prompts(provided);
        toolkit::reactive::create_render_effect([provided] {
            auto found = quillmark_ui::ui::pages::sale_prompts::expect_sale_prompts();
            // Compares the cells themselves, not their values: two unrelated SalePrompts with
            // nothing being edited would hold equal values and hide a failed lookup.
            EXPECT_TRUE(found.editing_line().same_cell(provided.editing_line()));
        });
    });
}

}  // namespace sale_prompts_test
