// Record kit: the reading rules (required / optional / defaulted, aliases, duplicates, the
// array form, nested and listed records) and the writer (field order, null versus left out).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/record.hpp"

namespace record_test {

namespace fixture {

using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::uuid::Uuid;

// The JSON texts come from the EnumNames specialization further down, not from these enumerator
// names.
enum class Method { Cash, Card };

// Both fields are required, and the tuple order is both the order in which keys are written and
// the position of each value in the array form.
struct Line {
    std::string sku;
    Decimal quantity;
    static constexpr auto fields() {
        using namespace quillmark_ui::core::record;
        return std::tuple{required("sku", &Line::sku), required("quantity", &Line::quantity)};
    }
};

// Each field carries a different mix of reading and writing rules. The member initializers are the
// defaults: a missing count reads as 7 and a missing method as cash.
struct Sale {
    std::string name;
    std::optional<std::string> note;
    std::int32_t count = 7;
    Method method = Method::Cash;
    std::vector<Line> lines;
    std::optional<Decimal> tip;
    std::optional<Uuid> customer;
    bool synced = false;
    // An alias is accepted when reading, but the first name is the one written and the one used in
    // errors. omit_none drops the key instead of writing null, array_required makes the value's
    // position mandatory in the array form only, and read_only accepts the key but never writes
    // it. Reordering this tuple changes both the output and the meaning of array input.
    static constexpr auto fields() {
        using namespace quillmark_ui::core::record;
        return std::tuple{required("name", &Sale::name).alias("nombre"),
                          optional("note", &Sale::note),
                          defaulted("count", &Sale::count),
                          defaulted("method", &Sale::method).alias("paymentMethod"),
                          defaulted("lines", &Sale::lines),
                          optional("tip", &Sale::tip).omit_none(),
                          optional("customer", &Sale::customer).array_required(),
                          defaulted("synced", &Sale::synced).read_only()};
    }
    // Sees the complete record, defaults filled in, for the object and the array form alike. The
    // returned text reaches the caller unchanged as the read error.
    static tl::expected<void, std::string> check(const Sale& s) {
        if (s.count < 0) return tl::unexpected(std::string("count must not be negative"));
        return {};
    }
};

}  // namespace fixture

}  // namespace record_test

// A specialization has to be declared in a namespace enclosing the template, which is why
// record_test is closed here and reopened below. It must also come before the first use that would
// instantiate the template for Method.
template <>
struct quillmark_ui::core::record::EnumNames<record_test::fixture::Method> {
    using Method = record_test::fixture::Method;
    // Matching is exact, so "Cash" is refused, and the error lists the texts in this array's
    // order.
    static constexpr std::array values{std::pair{Method::Cash, std::string_view("cash")},
                                       std::pair{Method::Card, std::string_view("card")}};
};

namespace record_test {

namespace {

using namespace fixture;
namespace record = quillmark_ui::core::record;

constexpr const char* kCustomer = "6f1c2a9e-3b4d-4e5f-8a7b-9c0d1e2f3a4b";

// Either the record written back, or "error: " and the reader's message.
std::string reread(const std::string& text) {
    // Reading and writing back in one go lets a single expected string pin both the values read
    // and the way the writer prints them.
    auto s = record::from_json<Sale>(text);
    return s ? record::to_json(*s) : "error: " + s.error();
}

struct Case {
    std::string input;
    std::string expected;  // the record written back, or "error: <message>"
};

// EXPECT lets the remaining rows run after a mismatch, and the streamed input tells which row
// failed.
void run(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(reread(c.input), c.expected) << c.input;
}

// A default stands in for a missing key only: "count":null is an error, while null in an optional
// field means none. In the output, an empty note is written as null but an empty tip disappears,
// as it is marked omit_none.
TEST(RecordObjectForm, PresenceRules) {
    // Decimals may arrive as JSON numbers but are written as strings with their zeros kept: 2.500
    // becomes "2.500". Integers must be written without a fraction, so 1.0 is refused, and
    // 3000000000 has the right type but exceeds the 32-bit maximum of 2147483647.
    run({
        // Missing optional and defaulted fields: none and the member's default.
        {R"({"name":"a"})",
         R"({"name":"a","note":null,"count":7,"method":"cash","lines":[],"customer":null})"},
        // Optional null is none; defaulted null is unreadable.
        {R"({"name":"a","note":null,"tip":null})",
         R"({"name":"a","note":null,"count":7,"method":"cash","lines":[],"customer":null})"},
        {R"({"name":"a","count":null})", "error: invalid type: null, expected i64"},
        // Required missing or null.
        {R"({"note":"x"})", "error: missing field `name`"},
        {R"({"name":null})", "error: invalid type: null, expected a string"},
        // Keys match exactly; unknown keys are skipped with their values.
        {R"({"Name":"a"})", "error: missing field `name`"},
        {R"({"name":"a","extra":{"deep":[1,2,{"x":null}]},"other":1})",
         R"({"name":"a","note":null,"count":7,"method":"cash","lines":[],"customer":null})"},
        // Every field given, the read-only one read but not written.
        {std::string(R"({"synced":true,"customer":")") + kCustomer +
             R"(","tip":"1.50","lines":[{"sku":"x","quantity":2.500}],"method":"card","count":3,)"
             R"("note":"n","name":"a"})",
         std::string(
             R"({"name":"a","note":"n","count":3,"method":"card","lines":[{"sku":"x","quantity":"2.500"}],)") +
             R"("tip":"1.50","customer":")" + kCustomer + R"("})"},
        // Wrong types and unknown enum texts.
        {R"({"name":5})", "error: invalid type: integer `5`, expected a string"},
        {R"({"name":"a","count":"3"})", "error: invalid type: string \"3\", expected i64"},
        {R"({"name":"a","count":1.0})", "error: invalid type: floating point `1.0`, expected i64"},
        {R"({"name":"a","count":3000000000})", "error: invalid value: integer `3000000000`, out of range"},
        {R"({"name":"a","method":"Cash"})", "error: unknown variant `Cash`, expected one of `cash`, `card`"},
        {R"({"name":"a","customer":"not-a-uuid"})", "error: invalid UUID `not-a-uuid`"},
        {R"({"name":"a","tip":true})",
         "error: invalid type: boolean `true`, expected a Decimal type representing a fixed-point number"},
        // Not a record at all.
        {R"("a")", "error: invalid type: string \"a\", expected a record"},
        {"{", "error: EOF while parsing an object at line 1 column 2"},
        // The record's own check runs after reading.
        {R"({"name":"a","count":-1})", "error: count must not be negative"},
    });
}

// Duplicates are counted per field, not per spelling, so name followed by nombre is a duplicate,
// reported under the main name. An earlier null counts as well: note given as null and then as "x"
// is still refused.
TEST(RecordObjectForm, AliasesAndDuplicateKeys) {
    // What follows the name when everything else is left at its default, starting with the comma
    // so it can be appended directly.
    const std::string base = R"(,"note":null,"count":7,"method":"cash","lines":[],"customer":null})";
    run({
        {R"({"nombre":"b"})", R"({"name":"b")" + base},
        {R"({"name":"a","paymentMethod":"card"})",
         R"({"name":"a","note":null,"count":7,"method":"card","lines":[],"customer":null})"},
        {R"({"name":"a","name":"b"})", "error: duplicate field `name`"},
        {R"({"name":"a","nombre":"b"})", "error: duplicate field `name`"},
        {R"({"nombre":"a","nombre":"b"})", "error: duplicate field `name`"},
        {R"({"name":"a","note":null,"note":"x"})", "error: duplicate field `note`"},
        {R"({"name":"a","method":"cash","paymentMethod":"cash"})", "error: duplicate field `method`"},
    });
}

// Sale has eight positions. The last, synced, may be left out because it is merely defaulted, but
// customer in seventh place is array_required, so seven values are the minimum. Shorter arrays
// fail even where the missing values have defaults, and the message names the full eight. A ninth
// value is refused too.
TEST(RecordArrayForm, ValuesInFieldOrder) {
    const std::string c = kCustomer;
    run({
        {R"(["a",null,3,"card",[],null,")" + c + R"(",true])",
         R"({"name":"a","note":null,"count":3,"method":"card","lines":[],"customer":")" + c + R"("})"},
        // Trailing values may be left out down to the last required (or array-required) one.
        {R"(["a",null,3,"card",[],null,null])",
         R"({"name":"a","note":null,"count":3,"method":"card","lines":[],"customer":null})"},
        {R"(["a","n"])", "error: invalid length 2, expected 8 elements"},
        {R"(["a"])", "error: invalid length 1, expected 8 elements"},
        {"[]", "error: invalid length 0, expected 8 elements"},
        {R"(["a",null,3,"card",[],null,null,false,"extra"])",
         "error: invalid length 9, expected fewer elements in array"},
        // Inside the array the same value rules hold: defaulted null is unreadable.
        {R"(["a",null,null,"card",[],null,null])", "error: invalid type: null, expected i64"},
        {R"(["a",null,-4,"card",[],null,null])", "error: count must not be negative"},
    });
}

// Line has nothing but required fields, so its array needs both values, and the single sku fails
// with "expected 2 elements".
TEST(RecordArrayForm, TrailingDefaultsTakeTheirDefault) {
    auto line = record::from_json<Line>(R"(["sku-1", 3])");
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(record::to_json(*line), R"({"sku":"sku-1","quantity":"3"})");
    EXPECT_EQ(record::from_json<Line>(R"(["sku-1"])").error(), "invalid length 1, expected 2 elements");
}

// An error inside a nested line becomes the error of the whole sale, without saying which line it
// came from. No partial list is returned.
TEST(RecordNesting, OneBadRecordSpoilsTheWhole) {
    run({
        {R"({"name":"a","lines":[{"sku":"x","quantity":1},{"sku":"y"}]})", "error: missing field `quantity`"},
        {R"({"name":"a","lines":[{"sku":"x","quantity":"abc"}]})",
         "error: invalid decimal `abc`: Invalid decimal `abc`: no digits"},
        {R"({"name":"a","lines":{"sku":"x","quantity":1}})", "error: invalid type: map, expected a sequence"},
    });
    // Elements of one list may mix the object and the array form. The third element lacks its
    // quantity, so the two good ones before it are lost as well.
    auto list = record::from_json<std::vector<Line>>(R"([{"sku":"a","quantity":1},["b",2],{"sku":"c"}])");
    ASSERT_FALSE(list.has_value());
    EXPECT_EQ(list.error(), "missing field `quantity`");
    auto good = record::from_json<std::vector<Line>>(R"([{"sku":"a","quantity":1},["b",2e0]])");
    ASSERT_TRUE(good.has_value());
    // The exponent form 2e0 is accepted for a decimal and written out plainly as "2".
    EXPECT_EQ(record::to_json(*good), R"([{"sku":"a","quantity":"1"},{"sku":"b","quantity":"2"}])");
}

// A number is taken from its literal digits, not through a double, so the 29-digit value survives
// exactly and 12.50 keeps its zero. Digits beyond 28 decimals are rounded away, -0 loses its sign,
// and 1e40 is too large. A string is read strictly: a leading space or empty text is an error.
TEST(RecordValues, DecimalsReadFromTheirOwnText) {
    struct DecimalCase {
        const char* json;
        const char* expected;  // written back, or "error"
    };
    const DecimalCase cases[] = {
        {"12.50", R"("12.50")"},
        {R"("12.50")", R"("12.50")"},
        {"0.1000000000000000055511151231257827", R"("0.1000000000000000055511151231")"},
        {"79228162514264337593543950335", R"("79228162514264337593543950335")"},
        {R"("1.5e3")", R"("1500")"},
        {"-0", R"("0")"},
        {R"(" 1")", "error"},
        {R"("")", "error"},
        {"null", "error"},
        {"[1]", "error"},
        {"1e40", "error"},
    };
    for (const auto& c : cases) {
        auto d = record::from_json<Decimal>(c.json);
        EXPECT_EQ(d ? record::to_json(*d) : "error", c.expected) << c.json;
    }
}

// The offset is applied and the time written in UTC with three fraction digits: 18:05:09.5 at
// -05:00 becomes 23:05:09.500Z. A time without an offset is refused, and February 30 is an error,
// not carried into March.
TEST(RecordValues, DateTimesAndIntegers) {
    auto t = record::from_json<DateTime>(R"("2025-03-07T18:05:09.5-05:00")");
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(record::to_json(*t), R"("2025-03-07T23:05:09.500Z")");
    EXPECT_FALSE(record::from_json<DateTime>(R"("2025-03-07T18:05:09")").has_value());
    EXPECT_FALSE(record::from_json<DateTime>(R"("2025-02-30T18:05:09Z")").has_value());

    // Integers are checked against the exact range of the target type: 255 fits eight bits and 256
    // does not, and -1 is refused for an unsigned type instead of wrapping round.
    EXPECT_EQ(*record::from_json<std::uint8_t>("255"), 255);
    EXPECT_FALSE(record::from_json<std::uint8_t>("256").has_value());
    EXPECT_FALSE(record::from_json<std::uint32_t>("-1").has_value());
    EXPECT_EQ(*record::from_json<std::int64_t>("-9223372036854775808"), INT64_MIN);
    // Inside a list an empty optional is written as null, so the later elements keep their
    // positions.
    EXPECT_EQ(record::to_json(std::vector<std::optional<int>>{1, std::nullopt}), "[1,null]");
}

// synced is set to true yet stays out of the output, since read_only applies whatever the value.
// The quote in the name is escaped.
TEST(RecordWriter, FieldOrderNullAndOmitted) {
    Sale s;
    s.name = "x\"y";
    s.synced = true;
    EXPECT_EQ(record::to_json(s),
              R"({"name":"x\"y","note":null,"count":7,"method":"cash","lines":[],"customer":null})");
    // Zero is a value, not none, so tip now appears, in its tuple position between lines and
    // customer. Likewise the empty note is written as "" and no longer as null.
    s.tip = Decimal(0);
    s.note = "";
    EXPECT_EQ(record::to_json(s),
              R"({"name":"x\"y","note":"","count":7,"method":"cash","lines":[],"tip":"0","customer":null})");
}

}  // namespace

}  // namespace record_test
