// Record kit additions: a field read through its own reader (null included) and maps of
// values by key.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/record.hpp"

namespace record_kit_test {

namespace {

namespace record = quillmark_ui::core::record;

// Gives null a value of its own, so the test can tell a null (-1) from a missing key, which leaves
// the default 5.
record::ReadResult<int> null_is_minus_one(const record::Value& v) {
    if (v.is_null()) return -1;
    return record::read_value<int>(v);
}

struct Probe {
    std::optional<int> optional_value;
    int defaulted_value = 5;
    std::map<std::string, std::string> names;

    // The order of this tuple is also the order of the array form and of the written keys, so
    // moving an entry changes both.
    static constexpr auto fields() {
        using namespace record;
        // The plus sign turns the lambda into a plain function pointer. Null becomes 0 here
        // instead of none, which shows that the reader was really called for null. A failed read
        // passes its error on.
        return std::tuple{optional("o", &Probe::optional_value)
                              .read_with(+[](const Value& v) -> ReadResult<std::optional<int>> {
                                  if (v.is_null()) return std::optional<int>{0};
                                  auto r = read_value<int>(v);
                                  if (!r) return tl::unexpected(r.error());
                                  return std::optional<int>{*r};
                              }),
                          defaulted("d", &Probe::defaulted_value).read_with(&null_is_minus_one),
                          defaulted("m", &Probe::names)};
    }
};

TEST(RecordKitReadWith, TheReaderSeesNullAndPresenceStillRulesMissingKeys) {
    struct Case {
        const char* text;
        std::optional<int> optional_value;
        int defaulted_value;
    };
    // A missing key never reaches the reader. An array that ends early counts as missing keys:
    // "[7]" sets the first field and leaves the second at 5.
    const Case cases[] = {
        {"{}", std::nullopt, 5},
        {R"({"o":null,"d":null})", 0, -1},
        {R"({"o":3,"d":4})", 3, 4},
        {"[null,null]", 0, -1},
        {"[7]", 7, 5},
    };
    for (const auto& c : cases) {
        auto p = record::from_json<Probe>(c.text);
        ASSERT_TRUE(p) << c.text << ": " << p.error();
        EXPECT_EQ(p->optional_value, c.optional_value) << c.text;
        EXPECT_EQ(p->defaulted_value, c.defaulted_value) << c.text;
    }
    // An error from a field's own reader fails the whole record, and having such a reader does not
    // lift the ban on repeated keys.
    EXPECT_FALSE(record::from_json<Probe>(R"({"d":"x"})"));
    EXPECT_FALSE(record::from_json<Probe>(R"({"d":1,"d":2})"));
}

TEST(RecordKitMap, LaterKeyReplacesEarlierAndWritesInKeyOrder) {
    // Keys inside a map may repeat, unlike the record's own: b is first 1, then 3. Output follows
    // the sorted order of std::map, so a comes before b although it was read later.
    auto p = record::from_json<Probe>(R"({"m":{"b":"1","a":"2","b":"3"}})");
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(p->names, (std::map<std::string, std::string>{{"a", "2"}, {"b", "3"}}));
    EXPECT_EQ(record::to_json(*p), R"({"o":null,"d":5,"m":{"a":"2","b":"3"}})");
    EXPECT_FALSE(record::from_json<Probe>(R"({"m":{"a":1}})"));
    EXPECT_FALSE(record::from_json<Probe>(R"({"m":["a"]})"));
    // This field has no reader of its own, so null is refused and does not fall back to an empty
    // map.
    EXPECT_FALSE(record::from_json<Probe>(R"({"m":null})"));
}

// The id is required and the name is not, so an element can be refused for a missing id or for a
// value of the wrong type.
struct Item {
    int id = 0;
    std::string name;

    static constexpr auto fields() {
        using namespace record;
        return std::tuple{required("id", &Item::id), defaulted("name", &Item::name)};
    }
};

// A list is read element by element while it is parsed; what it answers is what reading
// the whole tree answers: the list, a syntax error before a refused element, the first
// refused element, or the document that is not a list.
TEST(RecordKitList, ReadAsParsedAnswersAsTheWholeTree) {
    // The third text has two bad elements and the first must be the one reported. In the fourth a
    // refused element comes before the broken "tru", and the syntax error must still win, so
    // streaming cannot simply stop at the first refusal. The fifth never closes its list.
    const char* texts[] = {
        R"([{"id":1,"name":"Pan"},{"id":2,"tags":[1,[2]]}])",
        "[]",
        R"([{"id":1},{"id":"x"},{"name":1}])",
        R"([{"id":1},{"id":"x"},tru])",
        R"([{"id":1},{"id":2})",
        R"({"id":1})",
        "null",
    };
    for (const char* text : texts) {
        auto streamed = record::from_json<std::vector<Item>>(text);
        auto tree = common::json::parse(text);
        // The reference path parses everything first and converts afterwards. A parse error is
        // reduced to its message so that both paths answer with the same error type.
        auto whole = tree ? record::Codec<std::vector<Item>>::read(*tree)
                          : record::ReadResult<std::vector<Item>>(tl::unexpected(tree.error().message));
        ASSERT_EQ(streamed.has_value(), whole.has_value()) << text;
        // Lists are compared through their JSON text because Item defines no equality.
        if (whole)
            EXPECT_EQ(record::to_json(*streamed), record::to_json(*whole)) << text;
        else
            EXPECT_EQ(streamed.error(), whole.error()) << text;
    }
}

}  // namespace

}  // namespace record_kit_test
