// Money: the cashier's text form, the VAT split and its reverse, and typed amounts.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/money.hpp"

namespace money_test {

namespace {

using namespace quillmark_ui::core::money;

// EXPECT rather than ASSERT because ASSERT_* needs a function returning void. A text that does not
// parse fails the test but still yields a default Decimal, so the remaining rows of the table run.
Decimal dec(const char* text) {
    auto d = Decimal::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

TEST(FormatCopColumbia, WholePesosHalfToEvenWithThousandsPoints) {
    struct Case {
        const char* amount;
        const char* expected;
    };
    const Case cases[] = {
        {"0", "$0"},
        {"0.5", "$0"},
        {"1.5", "$2"},
        {"2.5", "$2"},
        {"3.5", "$4"},
        {"-2.5", "-$2"},
        {"-0.4", "$0"},
        {"-0.5", "$0"},
        {"12", "$12"},
        {"999", "$999"},
        {"999.5", "$1.000"},
        {"1000", "$1.000"},
        {"1000.4", "$1.000"},
        {"1500.00", "$1.500"},
        {"-1500", "-$1.500"},
        {"100000", "$100.000"},
        {"1234567.5", "$1.234.568"},
        {"1000000", "$1.000.000"},
        {"-79228162514264337593543950335", "-$79.228.162.514.264.337.593.543.950.335"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_cop_columbia(dec(c.amount)), c.expected) << c.amount;
}

// The net is gross / (1 + rate/100) rounded to cents, and the tax is what remains, not a
// separately rounded product. 10000 at 19 divides to 8403.3613…, so the net is 8403.36 and the tax
// 1596.64. A rate of zero or less returns the gross untouched, third decimal included, with no
// tax.
TEST(SplitIncludedTax, NetRoundedTaxIsTheRest) {
    struct Case {
        const char* gross;
        const char* rate;
        const char* net;
        const char* tax;
    };
    const Case cases[] = {
        {"119", "19", "100", "19"},         {"10000", "19", "8403.36", "1596.64"},
        {"1", "19", "0.84", "0.16"},        {"0", "19", "0", "0"},
        {"-119", "19", "-100", "-19"},      {"105", "5", "100", "5"},
        {"100.10", "19", "84.12", "15.98"}, {"10.123", "0", "10.123", "0"},
        {"10.123", "-5", "10.123", "0"},    {"100", "0.00", "100", "0"},
    };
    for (const auto& c : cases) {
        auto [net, tax] = split_included_tax(dec(c.gross), dec(c.rate));
        // Comparing text also pins the number of decimals: the net of 119 must print as 100, not
        // 100.00. Decimal equality would accept both.
        EXPECT_EQ(net.to_string(), c.net) << c.gross << " at " << c.rate;
        EXPECT_EQ(tax.to_string(), c.tax) << c.gross << " at " << c.rate;
        if (dec(c.rate).is_positive()) {
            EXPECT_EQ(*(net + tax), dec(c.gross)) << c.gross;
        }
    }
}

// Untaxed hands back the gross with zero tax, while Divided applies the usual formula even to such
// a rate. At -20 it computes 100 / 0.8 = 125 with tax -25, and at -150 it computes 100 / -0.5 =
// -200 with tax 300. At -100 the divisor is zero, so the gross comes back unrounded. Both parts
// are rounded to cents: 10.123 at 0 gives 10.12, and the leftover 0.003 becomes 0.00. Positive
// rates give the same split under either rule.
TEST(SplitTax, RatesOfZeroOrLessFollowTheRule) {
    using quillmark_ui::core::money::NonPositiveRate;
    using quillmark_ui::core::money::split_tax;
    struct Case {
        const char* gross;
        const char* rate;
        NonPositiveRate rule;
        const char* net;
        const char* tax;
    };
    const Case cases[] = {
        {"10.123", "0", NonPositiveRate::Untaxed, "10.123", "0"},
        {"10.123", "0", NonPositiveRate::Divided, "10.12", "0.00"},
        {"80.555", "0", NonPositiveRate::Divided, "80.56", "-0.00"},
        {"100", "-20", NonPositiveRate::Untaxed, "100", "0"},
        {"100", "-20", NonPositiveRate::Divided, "125", "-25"},
        {"100.005", "-100", NonPositiveRate::Divided, "100.005", "0"},
        {"100", "-150", NonPositiveRate::Divided, "-200", "300"},
        {"119", "19", NonPositiveRate::Untaxed, "100", "19"},
        {"119", "19", NonPositiveRate::Divided, "100", "19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gross) + " at " + c.rate);
        auto split = split_tax(dec(c.gross), dec(c.rate), c.rule);
        // ASSERT, because the lines below dereference the result, which is empty when the split
        // does not fit the type.
        ASSERT_TRUE(split);
        EXPECT_EQ(split->first, dec(c.net));
        EXPECT_EQ(split->second, dec(c.tax));
        if (c.rule == NonPositiveRate::Untaxed) {
            // With Untaxed, split_tax must agree with split_included_tax at every rate in the
            // table, the positive one included.
            EXPECT_EQ(*split, split_included_tax(dec(c.gross), dec(c.rate)));
        }
    }
    // A rate just above -100 divides by almost nothing: the net outgrows the type.
    auto huge = split_tax(dec("79228162514264337593543950335"), dec("-99.99"), NonPositiveRate::Divided);
    // The divisor is 1 - 0.9999 = 0.0001, so the net would be ten thousand times the gross. The
    // overflow is reported as an empty result, not thrown.
    EXPECT_FALSE(huge);
}

TEST(SplitIncludedTax, AddsUpForEveryCentAmount) {
    // For any gross with at most two places, net + tax is the gross exactly.
    for (int cents = 0; cents <= 20000; cents += 7) {
        // The last argument is the number of decimals, so 119 cents becomes 1.19. Steps of 7 share
        // no factor with 100, so the loop still meets each two-digit cent ending while running up
        // to 199.99.
        Decimal gross = *Decimal::from_parts(false, static_cast<unsigned>(cents), 2);
        auto [net, tax] = split_included_tax(gross, dec("19"));
        ASSERT_EQ(*(net + tax), gross) << gross.to_string();
    }
}

// The product net × (1 + rate/100) is rounded to cents with ties to even: 10.005 gives 10.00 but
// 10.015 gives 10.02. Rounding never pads, so 12.3 at 0 stays 12.3. A negative rate adds nothing:
// 10.015 at -1 is only rounded. 84.033613 × 1.19 = 99.99999947, which comes back as 100.00.
TEST(GrossFromNetPrice, AddsTaxAndRoundsToCents) {
    struct Case {
        const char* net;
        const char* rate;
        const char* expected;
    };
    const Case cases[] = {
        {"100", "19", "119.00"},  {"8403.36", "19", "10000.00"}, {"10.005", "0", "10.00"},
        {"10.015", "0", "10.02"}, {"10.015", "-1", "10.02"},     {"12.3", "0", "12.3"},
        {"0", "19", "0.00"},      {"84.033613", "19", "100.00"},
    };
    for (const auto& c : cases) {
        auto gross = gross_from_net_price(dec(c.net), dec(c.rate));
        ASSERT_TRUE(gross.has_value()) << c.net;
        EXPECT_EQ(gross->to_string(), c.expected) << c.net << " at " << c.rate;
    }
    // 1.19 times this 29-digit amount does not fit the type, so the result is empty.
    EXPECT_FALSE(gross_from_net_price(dec("79228162514264337593543950335"), dec("19")).has_value());
}

// A comma is always the decimal mark. Points group thousands when the first group has one to three
// digits without a leading 0 and each later group has exactly three: 2.500 is 2500. A single point
// that groups nothing is a decimal point, so 1.23 and 1.2345 keep their value, but 1.000.5 fits
// neither reading and is refused. Outer spaces are dropped, and blank input counts as 0.
TEST(ReadTypedAmount, ReadsWhatAColombianCashierMeans) {
    struct Case {
        const char* typed;
        const char* expected;  // nullptr: the error text
    };
    const Case cases[] = {
        {"", "0"},
        {"   ", "0"},
        {"140000", "140000"},
        {" 140000 ", "140000"},
        {"140.000", "140000"},
        {"1.000.000", "1000000"},
        {"50.000", "50000"},
        {"1.234.567", "1234567"},
        {"1.234.567,5", "1234567.5"},
        {" 999.999,05 ", "999999.05"},
        // A leading 0 or a first group of four digits groups no thousands: a decimal point.
        {"0.500", "0.500"},
        {"0.125", "0.125"},
        {"1234.567", "1234.567"},
        {"18900.50", "18900.50"},
        {"1.23", "1.23"},
        {"2.500", "2500"},
        {"140.000,50", "140000.50"},
        {"1.234,56", "1234.56"},
        {"140,5", "140.5"},
        {"140000,5", "140000.5"},
        {"1.5", "1.5"},
        {"1,5", "1.5"},
        {"1.2345", "1.2345"},
        {"-20.000", "-20000"},
        {"-5", "-5"},
        {"-1.500", "-1500"},
        {"+5", "5"},
        {"1,2,3", nullptr},
        {"$100", nullptr},
        {"abc", nullptr},
        {"1.000.5", nullptr},
        {"1.2.3,5", nullptr},     // a comma after points that group nothing
        {"1234.567,5", nullptr},  // a first group of four before a comma
        {"1,234.5", nullptr},     // the other way round
        {"20.000,", nullptr},
        {"20.000,5a", nullptr},
        {"1e5", nullptr},
        {"1 000", nullptr},
        {"--5", nullptr},
        {",", nullptr},
        {".", nullptr},
        // Digits must stand on both sides of the decimal point.
        {".5", nullptr},
        {"5.", nullptr},
        {"-.5", nullptr},
        {",50", nullptr},
        {"140000,", nullptr},
        {"+", nullptr},
        {"99999999999999999999999999999999", nullptr},
    };
    for (const auto& c : cases) {
        auto r = read_typed_amount(c.typed);
        if (c.expected == nullptr) {
            // The streamed r->to_string() is evaluated only when this assertion fails, which is
            // exactly when r holds a value.
            ASSERT_FALSE(r.has_value()) << c.typed << " read as " << r->to_string();
            EXPECT_EQ(r.error(), "Monto inválido. Usa solo números (ejemplo: 140000).");
        } else {
            ASSERT_TRUE(r.has_value()) << c.typed;
            EXPECT_EQ(r->to_string(), c.expected) << c.typed;
        }
    }
}

// Decimals are shown with a comma because a point could change the amount: 1.125 typed with a
// point would read back as 1125. Trailing zeros are dropped, so 1.000 shows as 1.
TEST(TypedText, ReadsBackAsTheSameAmount) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.125", "1,125"}, {"1.000", "1"}, {"50000.00", "50000"},
        {"1.5", "1,5"},     {"0", "0"},     {"-2.50", "-2,5"},
    };
    for (const auto& [amount, shown] : cases) {
        EXPECT_EQ(typed_text(dec(amount)), shown) << amount;
        // Equality here is by value, not by decimals: 50000.00 is shown as 50000 and still has to
        // equal the original.
        EXPECT_EQ(read_typed_amount(typed_text(dec(amount))), dec(amount)) << amount;
    }
}

}  // namespace

}  // namespace money_test
