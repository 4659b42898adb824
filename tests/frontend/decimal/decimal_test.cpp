// Decimal: reading, exact arithmetic with its range reduction, ordering and rounding.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/decimal.hpp"

namespace decimal_test {

namespace {

using quillmark_ui::core::Decimal;
using quillmark_ui::core::DecimalResult;

// The largest coefficient that fits in 96 bits, 2^96 - 1, which has 29 digits. Its last digit is
// odd, so an exact half on top of it rounds up to 2^96 and no longer fits.
constexpr const char* kMax = "79228162514264337593543950335";

// Reads a literal that the tests take to be valid. A bad literal is recorded as a failure with its
// text, and the default value is returned so that the remaining rows of a table still run.
Decimal dec(const std::string& text) {
    auto d = Decimal::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

// Either the plain text of the value or the error message.
std::string show(const DecimalResult& r) {
    // The "error: " prefix lets one expected string stand for either outcome, and the error is
    // read only when there is no value.
    return r ? r->to_string() : "error: " + r.error().message;
}

// One input text with the exact text it should print as.
struct ParseCase {
    const char* text;
    const char* expected;  // nullptr: unreadable
};

// Results are compared as text, not as values, because 0 and 0.00 are equal and only the text
// shows that the scale was kept. Rounding example: 1.5e-28 is 15 at 29 places, so dropping one
// digit leaves the tie 1.5, which goes to the even 2; 2.5e-28 also gives 2. The largest value
// followed by .4 rounds back down to itself, while .5 is a tie that goes up to 2^96 and makes the
// text unreadable.
TEST(DecimalParse, ReadsPlainAndScientificKeepingScale) {
    const ParseCase cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"0.00", "0.00"},
        {"-0.00", "0.00"},
        {"12.50", "12.50"},
        {"+7", "7"},
        {"-12.5", "-12.5"},
        {".5", "0.5"},
        {"5.", "5"},
        {"000000000000000000000000000000000001.5", "1.5"},
        {"1.5e3", "1500"},
        {"1.5E+3", "1500"},
        {"15e-1", "1.5"},
        {"-2.50e1", "-25.0"},
        {"0e99999", "0"},
        {"1e-28", "0.0000000000000000000000000001"},
        // Fraction digits beyond 28 places are rounded away half to even.
        {"1e-29", "0.0000000000000000000000000000"},
        {"5e-29", "0.0000000000000000000000000000"},
        {"6e-29", "0.0000000000000000000000000001"},
        {"1.5e-28", "0.0000000000000000000000000002"},
        {"2.5e-28", "0.0000000000000000000000000002"},
        {"1e-1000000000", "0.0000000000000000000000000000"},
        {"0.12345678901234567890123456789", "0.1234567890123456789012345679"},
        // ... and beyond 96 bits of coefficient.
        {"9.9999999999999999999999999999", "10.000000000000000000000000000"},
        {kMax, kMax},
        {"7.9228162514264337593543950335", "7.9228162514264337593543950335"},
        {"-79228162514264337593543950335", "-79228162514264337593543950335"},
        {"1e28", "10000000000000000000000000000"},
        {"100000000000000000000000000000000000000e-10", "10000000000000000000000000000"},
        {"79228162514264337593543950335.4", kMax},
        // Unreadable: the integer part does not fit, or the text is no number.
        {"79228162514264337593543950336", nullptr},
        {"79228162514264337593543950335.5", nullptr},
        {"1e29", nullptr},
        {"1e1000000000", nullptr},
        {"", nullptr},
        {"-", nullptr},
        {"+", nullptr},
        {".", nullptr},
        {"-.", nullptr},
        {"1e", nullptr},
        {"1e+", nullptr},
        {"e5", nullptr},
        {"abc", nullptr},
        {"1.2.3", nullptr},
        {" 1", nullptr},
        {"1 ", nullptr},
        {"1,5", nullptr},
        {"--1", nullptr},
        {"0x10", nullptr},
        {"1_000", nullptr},
        {"NaN", nullptr},
        {"Infinity", nullptr},
    };
    for (const auto& c : cases) {
        auto d = Decimal::parse(c.text);
        // The null check has to come first, since comparing a std::string with a null char pointer
        // is undefined.
        if (c.expected == nullptr) {
            EXPECT_FALSE(d.has_value()) << c.text << " read as " << show(d);
        } else {
            EXPECT_EQ(show(d), c.expected) << c.text;
        }
    }
}

// Reading drops the minus sign of a zero but keeps its two places, so code that looks at the sign
// never meets a negative zero here.
TEST(DecimalParse, ZeroHasNoSign) {
    Decimal z = dec("-0.00");
    EXPECT_FALSE(z.is_negative());
    EXPECT_TRUE(z.is_zero());
    EXPECT_EQ(z.scale(), 2u);
}

// One operation with the text it should give. The expected text is a std::string, unlike the
// operands, because the overflow messages are joined together at run time.
struct OpCase {
    const char* a;
    char op;
    const char* b;
    std::string expected;  // plain text, or "error: ..." with the message
};

// Maps the operator character of a table row to the Decimal operator. Whatever is not listed falls
// through to the remainder, so a new operator needs its own case above the default.
DecimalResult apply(const Decimal& a, char op, const Decimal& b) {
    switch (op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        case '/':
            return a / b;
        default:
            return a % b;
    }
}

// The expected texts also fix the scale of each result. Sums take the larger scale (5 - 5.00 gives
// 0.00), products add the scales (2.50 * 1.19 gives 2.9750), and quotients carry no spare zeros
// (1.00 / 4 gives 0.25). Digits that don't fit are rounded half to even: 0.00000000000005 *
// 0.000000000000011 is 55 at 29 places, so one digit goes and the tie 5.5 becomes 6. A remainder
// takes the sign of the left operand, so -7 % 3 is -1 and 7 % -3 is 1.
TEST(DecimalArithmetic, ExactResultsReducedIntoRange) {
    // A std::string copy, because two char pointers can't be joined with + when the messages below
    // are built.
    const std::string max = kMax;
    const OpCase cases[] = {
        {"1.1", '+', "2.25", "3.35"},
        {"100", '+', "0.00", "100.00"},
        {"-5", '+', "3", "-2"},
        {"5", '-', "5.00", "0.00"},
        {"-1.5", '-', "-1.5", "0.0"},
        {"0.1", '-', "0.3", "-0.2"},
        {"1", '+', "0.0000000000000000000000000001", "1.0000000000000000000000000001"},
        // 29 integer-and-fraction digits don't fit: one fraction digit goes, half to even.
        {"10", '+', "0.0000000000000000000000000001", "10.000000000000000000000000000"},
        {"10", '+', "0.0000000000000000000000000005", "10.000000000000000000000000000"},
        {"10", '+', "0.0000000000000000000000000015", "10.000000000000000000000000002"},
        {kMax, '+', "0.4", max},
        {kMax, '+', "1", "error: Overflow in addition: " + max + " + 1"},
        {kMax, '+', "0.5", "error: Overflow in addition: " + max + " + 0.5"},
        {"-79228162514264337593543950335", '-', "1", "error: Overflow in subtraction: -" + max + " - 1"},
        {kMax, '-', "-1", "error: Overflow in subtraction: " + max + " - -1"},
        {"1.5", '*', "2", "3.0"},
        {"-0.5", '*', "0.5", "-0.25"},
        {"0.00", '*', "-3", "0.00"},
        {"2.50", '*', "1.19", "2.9750"},
        {"8403.36", '*', "1.19", "9999.9984"},
        {"0.0000000000000001", '*', "0.0000000000000001", "0.0000000000000000000000000000"},
        {"0.00000000000005", '*', "0.000000000000011", "0.0000000000000000000000000006"},
        {"1.0000000000000000000000000001", '*', "1.0000000000000000000000000001",
         "1.0000000000000000000000000002"},
        {"7922816251426433759354395033.5", '*', "10", max},
        {kMax, '*', "2", "error: Overflow in multiplication: " + max + " * 2"},
        {"1", '/', "3", "0.3333333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666667"},
        {"10", '/', "3", "3.333333333333333333333333333"},
        {"1", '/', "7", "0.1428571428571428571428571429"},
        {"10000", '/', "1.19", "8403.361344537815126050420168"},
        {"1", '/', "0.00003", "33333.33333333333333333333333"},
        {"10", '/', "4", "2.5"},
        {"1.00", '/', "4", "0.25"},
        {"10", '/', "0.5", "20"},
        {"-7", '/', "2", "-3.5"},
        {"7", '/', "-0.25", "-28"},
        {"0", '/', "5", "0"},
        {kMax, '/', "1", max},
        // A quotient whose integer part alone has 29 digits keeps all of them.
        {"58961.835421687216380490317392", '/', "-0.0000000000000000000000009",
         "-65513150468541351533878130436"},
        {"2702731.8487920714266110274142", '/', "0.00000000000000000000005", "54054636975841428532220548284"},
        {"1", '/', "0.0000000000000000000000000001", "10000000000000000000000000000"},
        {"10", '/', "0.0000000000000000000000000001",
         "error: Overflow in division: 10 / 0.0000000000000000000000000001"},
        {"0.0000000000000000000000000001", '/', "2", "0.0000000000000000000000000000"},
        {"0.0000000000000000000000000003", '/', "2", "0.0000000000000000000000000002"},
        {kMax, '/', "0.1", "error: Overflow in division: " + max + " / 0.1"},
        {"1", '/', "0", "error: Division by zero: 1 / 0"},
        {"1", '/', "0.00", "error: Division by zero: 1 / 0.00"},
        {"7", '%', "3", "1"},
        {"-7", '%', "3", "-1"},
        {"7", '%', "-3", "1"},
        {"7.5", '%', "2", "1.5"},
        {"6", '%', "1.5", "0.0"},
        {"0.0000000000000000000000000001", '%', kMax, "0.0000000000000000000000000001"},
        {"1", '%', "0", "error: Division by zero: 1 % 0"},
    };
    for (const auto& c : cases) {
        // Errors run through the same comparison as values. The messages repeat both operands with
        // their own scale, so 1 / 0 and 1 / 0.00 give different texts.
        EXPECT_EQ(show(apply(dec(c.a), c.op, dec(c.b))), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
    }
}

// The operators also take results as operands, so a chain needs no check between its steps.
TEST(DecimalArithmetic, ResultsChainAndCarryTheFirstError) {
    DecimalResult ok = (Decimal(10) + Decimal(5)) * Decimal(2) - Decimal(1);
    EXPECT_EQ(show(ok), "29");
    // Both operands have failed here, and the error of the left one must win: the message names 1
    // / 0, not 2 / 0.
    DecimalResult failed = (Decimal(1) / Decimal(0)) + (Decimal(2) / Decimal(0));
    EXPECT_EQ(show(failed), "error: Division by zero: 1 / 0");
}

// Numbers with different scales have to be brought to a common footing before they are compared.
// The row with the largest value against the smallest positive one is the hard case, as lining up
// their scales goes far beyond 96 bits.
TEST(DecimalOrdering, ComparesByValueWhateverTheScale) {
    struct Case {
        const char* a;
        const char* b;
        int expected;  // sign of a <=> b
    };
    const Case cases[] = {
        {"100", "100.00", 0},
        {"2.50", "2.4", 1},
        {"-0", "0.000", 0},
        {"-1", "0", -1},
        {"-2.5", "-2.4", -1},
        {"-0.001", "0", -1},
        {kMax, "0.0000000000000000000000000001", 1},
        {"0.0000000000000000000000000001", "0", 1},
        {"-79228162514264337593543950335", "-7.9228162514264337593543950335", -1},
    };
    for (const auto& c : cases) {
        auto order = dec(c.a) <=> dec(c.b);
        // An ordering can only be compared with a literal zero, so it is turned into -1, 0 or 1 to
        // match the table.
        int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
        EXPECT_EQ(sign, c.expected) << c.a << " <=> " << c.b;
        // Equality is checked separately because it has to agree with the ordering: comparing
        // coefficient and scale one by one would tell 100 from 100.00.
        EXPECT_EQ(dec(c.a) == dec(c.b), c.expected == 0) << c.a << " == " << c.b;
    }
}

// A tie goes to the even neighbour, so 0.125 gives 0.12 and 0.135 gives 0.14, but anything past
// the tie goes up, as 0.1251 gives 0.13. Asking for more places than the value has adds no zeros:
// 1.2 at 5 places stays 1.2.
TEST(DecimalRounding, RoundDpHalfToEven) {
    struct Case {
        const char* value;
        std::uint32_t places;
        const char* expected;
    };
    const Case cases[] = {
        {"2.5", 0, "2"},
        {"3.5", 0, "4"},
        {"0.125", 2, "0.12"},
        {"0.135", 2, "0.14"},
        {"0.1251", 2, "0.13"},
        {"-2.5", 0, "-2"},
        {"-0.4", 0, "0"},
        {"-0.005", 2, "0.00"},
        {"999.5", 0, "1000"},
        {"-1.005", 2, "-1.00"},
        {"1.2", 5, "1.2"},
        {"1500.00", 0, "1500"},
        {"7.9228162514264337593543950335", 0, "8"},
    };
    for (const auto& c : cases) {
        Decimal r = dec(c.value).round_dp(c.places);
        EXPECT_EQ(r.to_string(), c.expected) << c.value << " at " << c.places;
        // A negative value such as -0.4 can round to zero, and the sign must go with it.
        if (r.is_zero()) {
            EXPECT_FALSE(r.is_negative()) << c.value;
        }
    }
}

// Unlike round_dp, rescale pads with zeros to reach the scale asked for, and this can fail, so it
// returns a result.
TEST(DecimalRounding, RescaleAndNormalize) {
    EXPECT_EQ(show(dec("1.5").rescale(3)), "1.500");
    EXPECT_EQ(show(dec("1.25").rescale(1)), "1.2");
    // One more place means multiplying the coefficient by ten, which the largest value has no room
    // for. The next line fails for another reason: 28 is the highest scale.
    EXPECT_FALSE(dec(kMax).rescale(1).has_value());
    EXPECT_FALSE(dec("1").rescale(29).has_value());
    // Normalizing removes trailing zeros after the point only, so 100 keeps its zeros, and a zero
    // of any sign and scale becomes a plain 0.
    EXPECT_EQ(dec("1.500").normalize().to_string(), "1.5");
    EXPECT_EQ(dec("-0.000").normalize().to_string(), "0");
    EXPECT_EQ(dec("100").normalize().to_string(), "100");
}

TEST(DecimalConversion, IntegersInAndOut) {
    EXPECT_EQ(Decimal(-5).to_string(), "-5");
    // The smallest 64-bit integer has a magnitude one above the largest positive one, so its sign
    // can't simply be flipped in the same type.
    EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min()).to_string(), "-9223372036854775808");
    EXPECT_EQ(Decimal(std::numeric_limits<std::uint64_t>::max()).to_string(), "18446744073709551615");
    // Conversion to an integer cuts the fraction off towards zero instead of rounding. The range
    // check applies to what is left, so 9223372036854775807.9 still fits, while
    // 9223372036854775808 gives no value.
    EXPECT_EQ(dec("-3.9").to_i64(), -3);
    EXPECT_EQ(dec("9223372036854775807.9").to_i64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(dec("-9223372036854775808").to_i64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(dec("9223372036854775808").to_i64(), std::nullopt);
    EXPECT_DOUBLE_EQ(dec("-12.25").to_f64(), -12.25);
    // Building from parts enforces the same limits as reading: a coefficient below 2^96 and at
    // most 28 places. A negative flag on a zero coefficient is dropped, while the scale stays.
    EXPECT_FALSE(Decimal::from_parts(false, Decimal::Coefficient(1) << 96, 0).has_value());
    EXPECT_FALSE(Decimal::from_parts(false, 1, 29).has_value());
    EXPECT_EQ(show(Decimal::from_parts(true, 0, 2)), "0.00");
}

}  // namespace

}  // namespace decimal_test
