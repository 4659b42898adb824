// Cart: line amounts, totals in whole pesos, the line operations and the gift rules, and the
// JSON forms of lines and carts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "domain/cart.hpp"
#include "sale_fixtures.hpp"

namespace cart_test {

namespace {

using namespace quillmark_ui::domain::cart;
using sale_fixtures::dec;
using sale_fixtures::product;
using sale_fixtures::uuid_n;

// Describes a line with amounts as text, so that the decimals are exact and keep their scale. The
// fields are filled by position; a case that needs an override price must also spell out the rate,
// discount and kind before it.
struct LineSpec {
    const char* unit_price;
    const char* quantity;
    const char* rate = "19";
    const char* discount = "0";
    DiscountKind kind = DiscountKind::Percent;
    // A null pointer means no override, while "0" is a real override that gives the product away.
    const char* override_price = nullptr;
};

// Fills the fields directly and so bypasses the rules of the cart's edit methods. That allows
// states which can only come from JSON, such as a discount of -5 that set_discount would store as
// 0.
CartLine make_line(std::uint8_t id, const LineSpec& s) {
    CartLine line;
    line.product = product(id, s.unit_price, s.rate);
    line.quantity = dec(s.quantity);
    line.discount_value = dec(s.discount);
    line.discount_kind = s.kind;
    if (s.override_price) line.override_price = dec(s.override_price);
    return line;
}

// Numbers the products from 1 in order, so lines[0] holds product uuid_n(1) and lines[1] holds
// uuid_n(2). The tests rely on this when they edit a line by product id.
PosCart make_cart(const std::vector<LineSpec>& specs) {
    PosCart cart;
    std::uint8_t id = 1;
    for (const auto& s : specs) cart.lines.push_back(make_line(id++, s));
    return cart;
}

// The discount is held between 0 and the line's base, which is price times quantity, with an
// override used in place of the catalogue price. It is not rounded: 33.333 % of 999.99 is
// 333.3266667, which leaves 666.6633333.
TEST(CartLineAmounts, DiscountIsCappedExactAndNeverMakesTheLineNegative) {
    struct Case {
        const char* name;
        LineSpec line;
        const char* discount;
        const char* discounted_total;
        // A line is a gift when its discounted total is exactly 0, whatever the reason: discount,
        // override price, or quantity 0.
        bool gift;
    };
    const Case cases[] = {
        {"no discount", {"500", "2"}, "0", "1000", false},
        {"percent", {"1000", "3", "19", "10"}, "300", "2700", false},
        {"percent above 100 counts as 100", {"10000", "1", "19", "150"}, "10000", "0", true},
        {"amount above base is capped", {"2000", "1", "19", "3000", DiscountKind::Amount}, "2000", "0", true},
        {"amount below base", {"300", "2", "19", "500", DiscountKind::Amount}, "500", "100", false},
        {"negative value read from JSON", {"1000", "1", "19", "-5"}, "0", "1000", false},
        {"not rounded", {"999.99", "1", "19", "33.333"}, "333.3266667", "666.6633333", false},
        {"override price replaces catalogue price",
         {"5000", "2", "19", "0", DiscountKind::Percent, "1200"},
         "0",
         "2400",
         false},
        {"override price 0", {"5000", "2", "19", "0", DiscountKind::Percent, "0"}, "0", "0", true},
        {"quantity 0", {"5000", "0"}, "0", "0", true},
        {"fractional quantity", {"333", "1.5", "0"}, "0", "499.5", false},
    };
    for (const auto& c : cases) {
        CartLine line = make_line(1, c.line);
        ASSERT_TRUE(line.discount_amount()) << c.name;
        EXPECT_EQ(*line.discount_amount(), dec(c.discount)) << c.name;
        EXPECT_EQ(*line_discount(line), dec(c.discount)) << c.name;
        EXPECT_EQ(*line.discounted_total(), dec(c.discounted_total)) << c.name;
        EXPECT_EQ(line.is_gift_line(), c.gift) << c.name;
        EXPECT_EQ(line.needs_gift_confirmation(), c.gift) << c.name;
    }
}

// Prices include the tax, so 1000 at rate 19 splits into 1000 / 1.19 = 840.34 and 159.66, shown as
// 840 and 160. Each shown figure is rounded on its own from the exact sums, so subtotal and IVA
// need not add up to the total.
TEST(CartTotals, SumsExactlyThenRoundsEachFigureToWholePesosHalfToEven) {
    struct Case {
        const char* name;
        std::vector<LineSpec> lines;
        const char* subtotal;
        const char* iva;
        const char* total;
        const char* discount;
    };
    // The split of each line is itself rounded to cents: 2.50 at rate 19 gives 2.10 and 0.40.
    // Without that, the subtotal of the 119 cart would be a little above 102.50 and show as 103
    // instead of 102. The last two rows hit ties: discounts of 0.5 and 1.5 become 0 and 2, and
    // totals of 9.5 and 8.5 become 10 and 8.
    const Case cases[] = {
        {"empty cart", {}, "0", "0", "0", "0"},
        {"split at 19", {{"500", "2"}}, "840", "160", "1000", "0"},
        {"split at 5", {{"105", "1", "5"}}, "100", "5", "105", "0"},
        {"rate 0 goes to the subtotal, tie to even", {{"10.50", "1", "0"}}, "10", "0", "10", "0"},
        {"discount before the split", {{"1000", "3", "19", "10"}}, "2269", "431", "2700", "300"},
        // 3 x (1.00 + 0.19): the IVA sums to 0.57 before rounding, so it shows as 1, not 0.
        {"lines are summed before rounding",
         {{"1.19", "1"}, {"1.19", "1"}, {"1.19", "1"}},
         "3",
         "1",
         "4",
         "0"},
        // net 102.50 and IVA 19.40: 102 + 19 but a total of 122.
        {"total rounds the sum, not the rounded parts",
         {{"119", "1"}, {"2.50", "1"}, {"0.40", "1", "0"}},
         "102",
         "19",
         "122",
         "0"},
        {"gift line adds its discount only",
         {{"10000", "1", "19", "150"}, {"500", "2"}},
         "840",
         "160",
         "1000",
         "10000"},
        {"capped amount counts as discount",
         {{"2000", "1", "19", "3000", DiscountKind::Amount}},
         "0",
         "0",
         "0",
         "2000"},
        {"discount tie to even", {{"10", "1", "0", "0.5", DiscountKind::Amount}}, "10", "0", "10", "0"},
        {"discount tie to even upwards", {{"10", "1", "0", "1.5", DiscountKind::Amount}}, "8", "0", "8", "2"},
    };
    for (const auto& c : cases) {
        auto totals = make_cart(c.lines).totals();
        ASSERT_TRUE(totals) << c.name;
        // Comparing text instead of values also proves that no decimals are left in the result.
        EXPECT_EQ(totals->subtotal_base.to_string(), c.subtotal) << c.name;
        EXPECT_EQ(totals->total_iva.to_string(), c.iva) << c.name;
        EXPECT_EQ(totals->total.to_string(), c.total) << c.name;
        EXPECT_EQ(totals->total_discount.to_string(), c.discount) << c.name;
    }
}

// Price and quantity each fit the decimal type, but their product does not. The failure passes
// through each layer: no line total, no cart totals, not a gift and no checkout. Were the line
// taken for a gift, an amount that cannot be computed could be given away.
TEST(CartTotals, AnAmountBeyondTheDecimalTypeIsAnErrorAndCannotBeCharged) {
    PosCart cart = make_cart({{"10000000000", "10000000000000000000000000"}});
    EXPECT_FALSE(cart.totals());
    EXPECT_FALSE(cart.lines[0].discounted_total());
    EXPECT_FALSE(cart.lines[0].is_gift_line());
    EXPECT_FALSE(cart.can_checkout());
}

// The totals use snake_case keys and write whole pesos as strings, not as numbers.
TEST(CartTotals, WrittenAsWholePesoStrings) {
    auto totals = make_cart({{"500", "2"}}).totals();
    ASSERT_TRUE(totals);
    EXPECT_EQ(totals->to_json(),
              R"({"subtotal_base":"840","total_iva":"160","total":"1000","total_discount":"0"})");
}

// A sum of zero or less keeps the old quantity, yet the call succeeds and the product is still
// refreshed. Without an existing line, the same amounts add nothing. Removing a line is left to
// set_quantity and remove_line.
TEST(PosCartAddOrIncrement, AddsToTheLineRefreshesItsProductAndNeverRemoves) {
    struct Case {
        const char* name;
        const char* existing;  // quantity of an existing line, or nullptr
        const char* added;
        std::optional<const char*> expected;  // quantity afterwards, none for no line
    };
    const Case cases[] = {
        {"increment", "2", "1", "3"},
        {"fraction", "1", "-0.5", "0.5"},
        {"sum to zero keeps the quantity", "1", "-1", "1"},
        {"negative sum keeps the quantity", "1", "-3", "1"},
        {"new line", nullptr, "2.5", "2.5"},
        {"no line and zero adds nothing", nullptr, "0", std::nullopt},
        {"no line and negative adds nothing", nullptr, "-1", std::nullopt},
    };
    for (const auto& c : cases) {
        PosCart cart;
        if (c.existing) {
            cart.lines.push_back(make_line(1, {"500", c.existing}));
            // Set before the call so that the test can see that adding to a line leaves its other
            // choices alone.
            cart.lines[0].gift_iva_payer = GiftIvaPayer::Customer;
        }
        // Has another price and rate than the existing line, so the comparison below fails if the
        // old product is kept.
        auto refreshed = product(1, "650", "5");
        ASSERT_TRUE(cart.add_or_increment(refreshed, dec(c.added))) << c.name;
        if (!c.expected) {
            EXPECT_TRUE(cart.lines.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(cart.lines.size(), 1u) << c.name;
        EXPECT_EQ(cart.lines[0].quantity, dec(*c.expected)) << c.name;
        EXPECT_EQ(cart.lines[0].product, refreshed) << c.name;
        EXPECT_EQ(cart.quantity_of(uuid_n(1)), dec(*c.expected)) << c.name;
        if (c.existing) {
            EXPECT_EQ(cart.lines[0].gift_iva_payer, GiftIvaPayer::Customer) << c.name;
        } else {
            EXPECT_EQ(cart.lines[0].discount_value, Decimal(0)) << c.name;
            EXPECT_EQ(cart.lines[0].discount_kind, DiscountKind::Percent) << c.name;
            EXPECT_FALSE(cart.lines[0].override_price) << c.name;
            EXPECT_FALSE(cart.lines[0].gift_iva_payer) << c.name;
        }
    }
}

// Product 2 is added first and stays first when 4 more are added to its 1. A product that is not
// in the cart has quantity 0, so asking for it is no error.
TEST(PosCartAddOrIncrement, OneLinePerProductInOrderOfFirstAddition) {
    PosCart cart;
    ASSERT_TRUE(cart.add_or_increment(product(2, "100"), dec("1")));
    ASSERT_TRUE(cart.add_or_increment(product(1, "100"), dec("1")));
    ASSERT_TRUE(cart.add_or_increment(product(2, "100"), dec("4")));
    ASSERT_EQ(cart.lines.size(), 2u);
    EXPECT_EQ(cart.lines[0].product.id, uuid_n(2));
    EXPECT_EQ(cart.lines[0].quantity, dec("5"));
    EXPECT_EQ(cart.quantity_of(uuid_n(3)), Decimal(0));
}

// The existing quantity is the largest value the decimal type holds, so adding 1 fails. The price
// is still 500 and not 999, which means that the sum must be worked out before the product is
// replaced.
TEST(PosCartAddOrIncrement, AnOverflowChangesNothing) {
    PosCart cart = make_cart({{"500", "79228162514264337593543950335"}});
    EXPECT_FALSE(cart.add_or_increment(product(1, "999"), dec("1")));
    EXPECT_EQ(cart.lines[0].product.unit_price, dec("500"));
}

// Runs one cart through the edits in sequence, so each step depends on the state left by the one
// before.
TEST(PosCartEdits, QuantityDiscountAndOverridePriceFollowTheirRules) {
    PosCart cart = make_cart({{"5000", "2"}, {"100", "1"}});

    cart.set_quantity(uuid_n(9), dec("5"));  // no such line
    EXPECT_EQ(cart.lines.size(), 2u);
    cart.set_quantity(uuid_n(1), dec("3"));
    EXPECT_EQ(cart.quantity_of(uuid_n(1)), dec("3"));

    // The edit stores a negative discount as 0 but still takes the new kind, whereas the JSON
    // reader keeps -5 as it is.
    cart.set_discount(uuid_n(1), dec("-5"), DiscountKind::Amount);
    EXPECT_EQ(cart.lines[0].discount_value, Decimal(0));
    EXPECT_EQ(cart.lines[0].discount_kind, DiscountKind::Amount);

    // An override of 0 is kept and makes the line a gift. Its reference value then falls back to
    // the catalogue price: 5000 * 3 = 15000. A negative override is not stored; it clears the
    // override, as passing no value does.
    cart.set_override_price(uuid_n(1), dec("0"));
    EXPECT_EQ(cart.lines[0].override_price, dec("0"));
    EXPECT_TRUE(cart.lines[0].is_gift_line());
    EXPECT_EQ(*cart.lines[0].gift_reference_gross_with_tax(), dec("15000"));
    cart.set_override_price(uuid_n(1), dec("-1"));
    EXPECT_FALSE(cart.lines[0].override_price);
    cart.set_override_price(uuid_n(1), dec("10"));
    cart.set_override_price(uuid_n(1), std::nullopt);
    EXPECT_FALSE(cart.lines[0].override_price);

    // Here zero or less removes the line, unlike add_or_increment. Product 2 moves to index 0 as a
    // result, so an index kept from before such an edit is no longer valid.
    cart.set_quantity(uuid_n(1), dec("0"));
    ASSERT_EQ(cart.lines.size(), 1u);
    EXPECT_EQ(cart.lines[0].product.id, uuid_n(2));
    cart.set_quantity(uuid_n(2), dec("-1"));
    EXPECT_TRUE(cart.lines.empty());
}

// Adding through the cart gives one line per product, but a cart read from JSON may hold two.
// Edits then change only the first one, while removal takes them all, so no second line is left
// behind.
TEST(PosCartEdits, RemoveLineRemovesEveryLineOfTheProductAndEditsTouchTheFirst) {
    PosCart cart = make_cart({{"100", "1"}, {"200", "1"}});
    cart.lines.push_back(make_line(1, {"100", "7"}));  // a second line of product 1, as read
    cart.set_quantity(uuid_n(1), dec("4"));
    EXPECT_EQ(cart.lines[0].quantity, dec("4"));
    EXPECT_EQ(cart.lines[2].quantity, dec("7"));
    cart.remove_line(uuid_n(1));
    ASSERT_EQ(cart.lines.size(), 1u);
    EXPECT_EQ(cart.lines[0].product.id, uuid_n(2));
}

// Most edits look at the line again afterwards and drop the payer once its total is above 0. An
// amount gift of 2000 at quantity 2 comes to 4000 - 2000 = 2000 and loses its payer; a 100 %
// discount stays at 0 and keeps it. Adding to a line and refreshing from the catalogue skip this
// step, so a paid line can still carry a payer after them.
TEST(GiftPayer, KeptWhileTheLineStaysAtZeroAndRemovedWhenItIsPaidAgain) {
    enum class Edit { RaiseQuantity, PositiveOverride, ClearDiscount, AddOrIncrement, Sync };
    struct Case {
        const char* name;
        LineSpec line;
        Edit edit;
        bool payer_kept;
    };
    const Case cases[] = {
        {"raise quantity of a line at price 0", {"0", "1"}, Edit::RaiseQuantity, true},
        {"raise quantity of an amount gift",
         {"2000", "1", "19", "2000", DiscountKind::Amount},
         Edit::RaiseQuantity,
         false},
        {"raise quantity of a 100 % gift", {"2000", "1", "19", "100"}, Edit::RaiseQuantity, true},
        {"positive override on a line at price 0", {"0", "1"}, Edit::PositiveOverride, false},
        {"positive override on a 100 % gift", {"2000", "1", "19", "100"}, Edit::PositiveOverride, true},
        {"discount cleared", {"2000", "1", "19", "100"}, Edit::ClearDiscount, false},
        {"add_or_increment never removes",
         {"2000", "1", "19", "2000", DiscountKind::Amount},
         Edit::AddOrIncrement,
         true},
        {"catalogue refresh applies no gift rule", {"0", "1"}, Edit::Sync, true},
    };
    for (const auto& c : cases) {
        PosCart cart;
        cart.lines.push_back(make_line(1, c.line));
        // Each case must start as a gift, otherwise a payer missing at the end would prove nothing
        // about the edit.
        ASSERT_TRUE(cart.lines[0].needs_gift_confirmation()) << c.name;
        cart.set_gift_iva_payer(uuid_n(1), GiftIvaPayer::Company);
        EXPECT_TRUE(cart.lines[0].is_gift_iva_resolved()) << c.name;
        switch (c.edit) {
            case Edit::RaiseQuantity:
                cart.set_quantity(uuid_n(1), dec("2"));
                break;
            case Edit::PositiveOverride:
                // On the line at price 0 this gives a total of 1000 and drops the payer. On the
                // 100 % gift the discount rises with the price, so the total stays at 0.
                cart.set_override_price(uuid_n(1), dec("1000"));
                break;
            case Edit::ClearDiscount:
                cart.set_discount(uuid_n(1), dec("0"), DiscountKind::Percent);
                break;
            case Edit::AddOrIncrement:
                ASSERT_TRUE(cart.add_or_increment(cart.lines[0].product, dec("1"))) << c.name;
                break;
            case Edit::Sync:
                // The price goes from 0 to 1000, so the line is no longer a gift, but the payer
                // stays.
                cart.sync_products_from_catalog({product(1, "1000")});
                break;
        }
        EXPECT_EQ(cart.lines[0].gift_iva_payer.has_value(), c.payer_kept) << c.name;
    }
}

// Setting a payer does not check for a gift, and the line then counts as resolved. A payer alone
// is therefore no proof that a line is free.
TEST(GiftPayer, CanBeSetOnALineThatIsNotAGift) {
    PosCart cart = make_cart({{"1000", "1"}});
    cart.set_gift_iva_payer(uuid_n(1), GiftIvaPayer::Customer);
    EXPECT_EQ(cart.lines[0].gift_iva_payer, GiftIvaPayer::Customer);
    EXPECT_TRUE(cart.lines[0].is_gift_iva_resolved());
}

// The reference is price times quantity before the discount, with an override above 0 as the price
// and the catalogue price otherwise. The tax is taken out of it and rounded to cents: 10000 -
// 10000 / 1.19 = 1596.64. A negative catalogue price counts as 0, so the tax cannot turn negative.
TEST(GiftIva, ValuedAtTheLinesOwnPriceOrTheCataloguePrice) {
    struct Case {
        const char* name;
        LineSpec line;
        const char* reference;
        const char* iva;
    };
    const Case cases[] = {
        {"100 % discount: own price", {"5000", "2", "19", "100"}, "10000", "1596.64"},
        {"override 0: catalogue price",
         {"5000", "2", "19", "0", DiscountKind::Percent, "0"},
         "10000",
         "1596.64"},
        {"override above 0 is the price",
         {"5000", "1", "19", "100", DiscountKind::Percent, "119"},
         "119",
         "19"},
        {"small gift rounds to cents", {"1", "1", "19", "100"}, "1", "0.16"},
        {"free product", {"0", "3"}, "0", "0"},
        {"negative catalogue price counts as 0",
         {"-100", "1", "19", "0", DiscountKind::Percent, "0"},
         "0",
         "0"},
        {"rate 0", {"5000", "1", "0", "100"}, "5000", "0"},
    };
    for (const auto& c : cases) {
        CartLine line = make_line(1, c.line);
        EXPECT_EQ(*line.gift_reference_gross_with_tax(), dec(c.reference)) << c.name;
        EXPECT_EQ(*line.gift_iva_amount(), dec(c.iva)) << c.name;
    }
}

// A cart can be charged if its rounded total is above 0, or if it has lines, all of them are gifts
// and each has a payer. A paid line of 0.40 meets neither condition: its total rounds to 0, but
// its exact amount is not 0, so it is no gift. Next to a real gift it still blocks the checkout.
TEST(PosCartCheckout, PositiveTotalOrAFullGiftCartWithEveryPayer) {
    struct Case {
        const char* name;
        std::vector<LineSpec> lines;
        bool payers_set;
        bool full_gift;
        bool ready;
        bool can_checkout;
    };
    const Case cases[] = {
        {"empty", {}, false, false, false, false},
        {"paid line", {{"1000", "1"}}, false, false, false, true},
        {"gift without payer", {{"1000", "1", "19", "100"}}, false, true, false, false},
        {"gifts with payers", {{"1000", "1", "19", "100"}, {"0", "2"}}, true, true, true, true},
        {"total rounds to 0 on a paid line", {{"0.40", "1", "0"}}, true, false, false, false},
        {"gift and a 0.40 line", {{"1000", "1", "19", "100"}, {"0.40", "1", "0"}}, true, false, false, false},
    };
    for (const auto& c : cases) {
        PosCart cart = make_cart(c.lines);
        if (c.payers_set)
            for (auto& line : cart.lines) line.gift_iva_payer = GiftIvaPayer::Customer;
        EXPECT_EQ(cart.is_full_gift_cart(), c.full_gift) << c.name;
        EXPECT_EQ(cart.is_gift_checkout_ready(), c.ready) << c.name;
        EXPECT_EQ(cart.can_checkout(), c.can_checkout) << c.name;
        const auto totals = cart.totals();
        ASSERT_TRUE(totals) << c.name;
        // Totals that were already computed can be passed in and must give the same answer. A null
        // pointer stands for totals that failed, and it blocks even a full gift cart with its
        // payers set.
        EXPECT_EQ(cart.can_checkout(&*totals), c.can_checkout) << c.name;
        EXPECT_FALSE(cart.can_checkout(nullptr)) << c.name;  // totals that could not be computed
    }
}

// Product 1 is offered at 150 and again at 999, and the first one counts. Product 7 is not in the
// cart and is not added, and product 2 is not in the catalogue and keeps its price. Quantity,
// discount and override stay as they were.
TEST(PosCartSync, RefreshesProductsFromTheFirstMatchOnly) {
    PosCart cart = make_cart({{"100", "2", "19", "10"}, {"200", "1"}});
    cart.lines[0].override_price = dec("90");
    cart.sync_products_from_catalog({product(1, "150"), product(1, "999"), product(7, "1")});
    EXPECT_EQ(cart.lines[0].product.unit_price, dec("150"));
    EXPECT_EQ(cart.lines[0].quantity, dec("2"));
    EXPECT_EQ(cart.lines[0].discount_value, dec("10"));
    EXPECT_EQ(cart.lines[0].override_price, dec("90"));
    EXPECT_EQ(cart.lines[1].product.unit_price, dec("200"));
}

// Surrounding white space is trimmed, but only "$", "Amount" and "amount" give an amount. "AMOUNT"
// falls back to percent, so unknown text is read as a percentage without an error.
TEST(DiscountKindApi, DollarOrAmountIsAmountEverythingElsePercent) {
    struct Case {
        const char* text;
        DiscountKind expected;
    };
    const Case cases[] = {
        {"$", DiscountKind::Amount},          {"  $ ", DiscountKind::Amount},
        {"Amount", DiscountKind::Amount},     {"amount", DiscountKind::Amount},
        {"\tamount\n", DiscountKind::Amount}, {"AMOUNT", DiscountKind::Percent},
        {"%", DiscountKind::Percent},         {"", DiscountKind::Percent},
        {"Percent", DiscountKind::Percent},   {"$$", DiscountKind::Percent},
    };
    for (const auto& c : cases) EXPECT_EQ(DiscountKind::from_api(c.text), c.expected) << c.text;
    // This form uses the symbols, while the JSON of a line writes the kind as "Percent" or
    // "Amount". The two must not be mixed up.
    EXPECT_EQ(DiscountKind(DiscountKind::Percent).as_api(), "%");
    EXPECT_EQ(DiscountKind(DiscountKind::Amount).as_api(), "$");
    EXPECT_EQ(GiftIvaPayer(GiftIvaPayer::Customer).as_api_str(), "Customer");
    EXPECT_EQ(GiftIvaPayer(GiftIvaPayer::Company).as_api_str(), "Company");
}

// Serves both as input for the readers and as the expected output for product 1 at 500 and rate
// 19. Its key order and nulls must therefore match exactly what the product writer puts out.
const std::string kProduct =
    R"({"id":"00000000-0000-0000-0000-000000000001","barcode":null,"sku":"SKU-1","name":"Producto 1",)"
    R"("category":"General","unitPrice":"500","ivaPercent":"19","imageUrl":null,"stock":null,)"
    R"("allowSellWithoutStock":false,"attributes":{},"groupIds":[]})";

// Only the product and the quantity are required, and the quantity may be a number or a string.
// The reader keeps a negative discount, and discount_amount then counts it as 0, so the line is
// not raised above its price.
TEST(CartLineJson, ReaderAppliesDefaultsAndRejectsWhatIsMalformed) {
    auto minimal = CartLine::from_json(R"({"product":)" + kProduct + R"(,"quantity":2})");
    ASSERT_TRUE(minimal) << minimal.error();
    EXPECT_EQ(minimal->quantity, dec("2"));
    EXPECT_EQ(minimal->discount_value, Decimal(0));
    EXPECT_EQ(minimal->discount_kind, DiscountKind::Percent);
    EXPECT_FALSE(minimal->override_price);
    EXPECT_FALSE(minimal->gift_iva_payer);

    auto negative =
        CartLine::from_json(R"({"product":)" + kProduct + R"(,"quantity":"1","discount_value":"-5"})");
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->discount_value, dec("-5"));
    EXPECT_EQ(*negative->discount_amount(), Decimal(0));

    // An array may stop after any value that has only optional ones behind it; here the override
    // price and the payer are left out.
    auto as_array = CartLine::from_json("[" + kProduct + R"(,"3","10","Amount"])");
    ASSERT_TRUE(as_array) << as_array.error();
    EXPECT_EQ(as_array->discount_kind, DiscountKind::Amount);
    EXPECT_FALSE(as_array->override_price);

    struct Bad {
        const char* name;
        std::string text;
    };
    // The names of the kind and the payer are matched exactly, letter case included, unlike the
    // looser from_api. A null is no substitute for leaving out a value that has a default. A
    // seventh array value is an error, although an unknown key in a cart object is skipped.
    const Bad bad[] = {
        {"missing quantity", R"({"product":)" + kProduct + "}"},
        {"lower-case kind", R"({"product":)" + kProduct + R"(,"quantity":1,"discount_kind":"percent"})"},
        {"lower-case payer", R"({"product":)" + kProduct + R"(,"quantity":1,"gift_iva_payer":"customer"})"},
        {"null defaulted value", R"({"product":)" + kProduct + R"(,"quantity":1,"discount_value":null})"},
        {"quantity twice", R"({"product":)" + kProduct + R"(,"quantity":1,"quantity":2})"},
        {"camelCase is another key", R"({"product":)" + kProduct + R"(,"Quantity":1})"},
        {"array without quantity", "[" + kProduct + "]"},
        {"array too long", "[" + kProduct + R"(,"1","0","Percent",null,null,7])"},
        {"quantity as boolean", R"({"product":)" + kProduct + R"(,"quantity":true})"},
    };
    for (const auto& b : bad) EXPECT_FALSE(CartLine::from_json(b.text)) << b.name;
}

// The scale is part of the text, so 2.50 and 450.00 must come out with their zeros and be read
// back with them. The id made from 0xAB is written in lower-case hex digits.
TEST(PosCartJson, WriterKeepsKeyOrderAndWritesNothingAsNullAndReadsBack) {
    PosCart cart = make_cart({{"500", "2.50", "19", "10", DiscountKind::Amount, "450.00"}});
    cart.lines[0].gift_iva_payer = GiftIvaPayer::Company;
    cart.selected_warehouse_id = uuid_n(0xAB);
    const std::string expected =
        R"({"lines":[{"product":)" + kProduct +
        R"(,"quantity":"2.50","discount_value":"10","discount_kind":"Amount","override_price":"450.00",)"
        R"("gift_iva_payer":"Company"}],"selected_invoice_term_id":null,"selected_invoice_term_text":null,)"
        R"("selected_warehouse_id":"00000000-0000-0000-0000-0000000000ab","selected_cost_center_id":null})";
    EXPECT_EQ(cart.to_json(), expected);
    auto back = PosCart::from_json(expected);
    ASSERT_TRUE(back) << back.error();
    // The original cart has no stock value, so without this step it would differ from the cart
    // read back in that one field.
    cart.lines[0].product.normalize_stock();  // a stock written as null reads back as 0
    EXPECT_EQ(*back, cart);
    EXPECT_EQ(back->lines[0].quantity.to_string(), "2.50");

    // An empty cart still writes its lines key, which the reader requires, so it can be stored and
    // read again.
    EXPECT_EQ(PosCart{}.to_json(),
              R"({"lines":[],"selected_invoice_term_id":null,"selected_invoice_term_text":null,)"
              R"("selected_warehouse_id":null,"selected_cost_center_id":null})");
    EXPECT_FALSE(PosCart::from_json(R"({"selected_warehouse_id":null})"));
    EXPECT_FALSE(PosCart::from_json(R"({"lines":[{"quantity":1}]})"));  // one bad line spoils the cart
    // The optional selections may be null or absent, and an unknown key is skipped even when it
    // holds a nested value.
    auto with_nulls =
        PosCart::from_json(R"({"lines":[],"selected_invoice_term_text":null,"extra":{"a":[1]}})");
    ASSERT_TRUE(with_nulls);
    EXPECT_FALSE(with_nulls->selected_invoice_term_text);
}

}  // namespace

}  // namespace cart_test
