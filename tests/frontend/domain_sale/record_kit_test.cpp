// Record kit additions: a field read through its own reader (null included) and maps of
// values by key.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "core/record.hpp"

namespace record_kit_test {

namespace {

namespace record = quillmark_ui::core::record;

record::ReadResult<int> null_is_minus_one(const record::Value& v) {
    if (v.is_null()) return -1;
    return record::read_value<int>(v);
}

struct Probe {
    std::optional<int> optional_value;
    int defaulted_value = 5;
    std::map<std::string, std::string> names;

    static constexpr auto fields() {
        using namespace record;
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
    EXPECT_FALSE(record::from_json<Probe>(R"({"d":"x"})"));
    EXPECT_FALSE(record::from_json<Probe>(R"({"d":1,"d":2})"));
}

TEST(RecordKitMap, LaterKeyReplacesEarlierAndWritesInKeyOrder) {
    auto p = record::from_json<Probe>(R"({"m":{"b":"1","a":"2","b":"3"}})");
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(p->names, (std::map<std::string, std::string>{{"a", "2"}, {"b", "3"}}));
    EXPECT_EQ(record::to_json(*p), R"({"o":null,"d":5,"m":{"a":"2","b":"3"}})");
    EXPECT_FALSE(record::from_json<Probe>(R"({"m":{"a":1}})"));
    EXPECT_FALSE(record::from_json<Probe>(R"({"m":["a"]})"));
    EXPECT_FALSE(record::from_json<Probe>(R"({"m":null})"));
}

}  // namespace

}  // namespace record_kit_test
