// Strict JSON: exactly RFC 8259, numbers kept as written, members kept in order with
// duplicates, and a writer whose output reads back to the same value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json/json.hpp"

namespace json_test {

namespace {

namespace json = common::json;

TEST(JsonGrammar, AcceptsExactlyRfc8259) {
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"null", true},
        {" \t\r\n true \n", true},
        {"false", true},
        {"0", true},
        {"-0", true},
        {"12.50", true},
        {"1e5", true},
        {"1E-5", true},
        {"-1.5e+10", true},
        {R"("")", true},
        {R"("a\"b\\c\/d\b\f\n\r\t")", true},
        {R"("\u00e9\u20AC")", true},
        {R"("\ud83d\ude00")", true},
        {"\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"", true},
        {"[]", true},
        {"{}", true},
        {R"([1,"a",{"b":[null]}])", true},
        {R"({"a":1,"a":2})", true},
        // Rejected
        {"", false},
        {"   ", false},
        {"nul", false},
        {"True", false},
        {"null null", false},
        {"01", false},
        {"-01", false},
        {"+1", false},
        {".5", false},
        {"1.", false},
        {"1.e5", false},
        {"1e", false},
        {"1e+", false},
        {"-", false},
        {"0x10", false},
        {"NaN", false},
        {"Infinity", false},
        {"[1,]", false},
        {"[1 2]", false},
        {"[", false},
        {R"({"a":1,})", false},
        {R"({"a" 1})", false},
        {R"({a:1})", false},
        {R"({1:1})", false},
        {"{'a':1}", false},
        {R"("abc)", false},
        {R"("\x")", false},
        {R"("\u12")", false},
        {R"("\u12G4")", false},
        {R"("\ud83d")", false},  // lone leading surrogate
        {R"("\ud83dx")", false},
        {R"("\ud83d\u0041")", false},             // leading surrogate + non-trailing
        {R"("\ude00")", false},                   // lone trailing surrogate
        {std::string("\"a\x01") + "b\"", false},  // raw control characters
        {"\"tab\there\"", false},
        {"\"line\nbreak\"", false},
        {std::string("\"nul\0\"", 6), false},
        {"\"\xC3\"", false},              // truncated sequence
        {"\"\xC0\xAF\"", false},          // overlong
        {"\"\xED\xA0\x80\"", false},      // encoded surrogate
        {"\"\xF4\x90\x80\x80\"", false},  // beyond U+10FFFF
        {"\"\xFF\"", false},
        {"\xEF\xBB\xBFnull", false},  // byte-order mark
        {"\f1", false},               // form feed is no JSON white space
    };
    for (const auto& c : cases) {
        auto v = json::parse(c.text);
        EXPECT_EQ(v.has_value(), c.accepted) << '`' << c.text << '`' << (v ? "" : " : " + v.error().message);
    }
}

TEST(JsonGrammar, DecodesEscapesToUtf8) {
    auto v = json::parse(R"("\u00e9\u20ac\ud83d\ude00\u0000x")");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->as_text(), std::string("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\0x", 11));
}

TEST(JsonGrammar, DepthLimit) {
    auto nested = [](int depth, char open, char close) {
        return std::string(static_cast<std::size_t>(depth), open) +
               std::string(static_cast<std::size_t>(depth), close);
    };
    EXPECT_TRUE(json::parse(nested(json::max_depth, '[', ']')).has_value());
    auto too_deep = json::parse(nested(json::max_depth + 1, '[', ']'));
    ASSERT_FALSE(too_deep.has_value());
    EXPECT_NE(too_deep.error().message.find("recursion limit"), std::string::npos);

    std::string objects;
    for (int i = 0; i <= json::max_depth; ++i) objects += R"({"a":)";
    objects += "1" + std::string(static_cast<std::size_t>(json::max_depth + 1), '}');
    EXPECT_FALSE(json::parse(objects).has_value());
    // Hostile depth fails cleanly instead of exhausting the stack.
    EXPECT_FALSE(json::parse(nested(1000000, '[', ']')).has_value());
}

TEST(JsonGrammar, ErrorsNameLineAndColumn) {
    auto v = json::parse("{\n  \"a\": tru\n}");
    ASSERT_FALSE(v.has_value());
    EXPECT_EQ(v.error().line, 2u);
    EXPECT_EQ(v.error().column, 8u);
}

TEST(JsonValue, NumbersKeepTheirLiteral) {
    const char* literals[] = {"0",
                              "-0",
                              "12.50",
                              "1E+2",
                              "1e-7",
                              "123456789012345678901234567890.000",
                              "0.1000000000000000055511151231257827"};
    for (const char* literal : literals) {
        auto v = json::parse(literal);
        ASSERT_TRUE(v.has_value()) << literal;
        EXPECT_TRUE(v->is_number());
        EXPECT_EQ(v->as_text(), literal);
        EXPECT_EQ(json::write(*v), literal);
    }
    EXPECT_TRUE(json::parse("-12")->number_is_integer());
    EXPECT_FALSE(json::parse("12.0")->number_is_integer());
    EXPECT_FALSE(json::parse("1e2")->number_is_integer());
}

TEST(JsonValue, MembersKeepOrderAndDuplicates) {
    auto v = json::parse(R"({"z":1,"a":2,"z":3})");
    ASSERT_TRUE(v.has_value());
    ASSERT_EQ(v->members().size(), 3u);
    EXPECT_EQ(v->members()[0].first, "z");
    EXPECT_EQ(v->members()[1].first, "a");
    EXPECT_EQ(v->members()[2].first, "z");
    EXPECT_EQ(v->find("z")->as_text(), "1");  // find answers the first
    EXPECT_EQ(v->find("Z"), nullptr);
    EXPECT_EQ(json::write(*v), R"({"z":1,"a":2,"z":3})");
}

TEST(JsonWriter, EscapesWhatMustBeEscapedAndNothingElse) {
    struct Case {
        std::string raw;
        std::string written;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"a\"b", R"("a\"b")"},
        {"back\\slash", R"("back\\slash")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"/ \x7f", "\"/ \x7f\""},
        {"ñandú €", "\"ñandú €\""},
    };
    for (const auto& c : cases) {
        std::string out;
        json::write_string(out, c.raw);
        EXPECT_EQ(out, c.written);
        auto back = json::parse(out);
        ASSERT_TRUE(back.has_value()) << out;
        EXPECT_EQ(back->as_text(), c.raw);
    }
}

TEST(JsonWriter, CompactRoundTrip) {
    const std::string text = R"({ "a" : [ 1 , 2.50 , true , null ] , "b" : { "" : "x" } , "c" : [ ] })";
    auto v = json::parse(text);
    ASSERT_TRUE(v.has_value());
    std::string compact = json::write(*v);
    EXPECT_EQ(compact, R"({"a":[1,2.50,true,null],"b":{"":"x"},"c":[]})");
    EXPECT_EQ(json::write(*json::parse(compact)), compact);

    json::Value built = json::Value::object(
        {{"n", json::Value::number("-1.0")}, {"s", json::Value::string("é")}, {"x", json::Value::null()}});
    EXPECT_EQ(json::write(built), R"({"n":-1.0,"s":"é","x":null})");
}

TEST(JsonDescribe, NamesKindAndContent) {
    struct Case {
        const char* text;
        const char* described;
    };
    const Case cases[] = {
        {"null", "null"},
        {"true", "boolean `true`"},
        {R"("abc")", R"(string "abc")"},
        {"5", "integer `5`"},
        {"-5", "integer `-5`"},
        {"1.5", "floating point `1.5`"},
        {"2.0", "floating point `2.0`"},
        {"[1]", "sequence"},
        {"{}", "map"},
    };
    for (const auto& c : cases) EXPECT_EQ(json::describe(*json::parse(c.text)), c.described) << c.text;
}

// A streamed list hands over each top-level element as written and keeps none; anything
// else reads as a whole parse does, errors included.
TEST(JsonStreaming, HandsOverTopLevelElementsAndAnswersAsAWholeParse) {
    struct Case {
        const char* text;
        std::vector<std::string> handed;
    };
    const Case cases[] = {
        {R"([1,[2,[3]],{"a":[4]},"x"])", {"1", "[2,[3]]", R"({"a":[4]})", R"("x")"}},
        {"[]", {}},
        {R"({"a":[1,2]})", {}},
        {"7", {}},
        {"[1,2,tru]", {"1", "2"}},
        {"[1,2", {"1", "2"}},
        {"[1] 2", {"1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> handed;
        auto streamed = json::parse_elements(
            c.text,
            +[](void* sink, json::Value&& element) {
                static_cast<std::vector<std::string>*>(sink)->push_back(json::write(element));
            },
            &handed);
        auto whole = json::parse(c.text);
        EXPECT_EQ(handed, c.handed) << c.text;
        ASSERT_EQ(streamed.has_value(), whole.has_value()) << c.text;
        if (!whole) {
            EXPECT_EQ(streamed.error().message, whole.error().message) << c.text;
            EXPECT_EQ(streamed.error().column, whole.error().column) << c.text;
        } else if (whole->is_array()) {
            EXPECT_EQ(json::write(*streamed), "[]") << c.text;
        } else {
            EXPECT_EQ(json::write(*streamed), json::write(*whole)) << c.text;
        }
    }
    std::string deep = "[" + std::string(json::max_depth, '[') + std::string(json::max_depth, ']') + "]";
    EXPECT_FALSE(json::parse_elements(
                     deep, +[](void*, json::Value&&) {}, nullptr)
                     .has_value());
}

// The count a list reserves by: a well-formed array's own length; commas and brackets inside
// strings and nested values are not its elements.
TEST(JsonStreaming, CountsAnArraysElementsWithoutReadingThem) {
    struct Case {
        const char* text;
        std::size_t count;
    };
    const Case cases[] = {
        {"[]", 0},
        {" [ ] ", 0},
        {"[1]", 1},
        {R"([1,[2,[3]],{"a":[4,5]},"x"])", 4},
        {R"(["a,b", "c]", "d\",e", "\\"])", 4},
        {"[\n{\"k\": \"v\"}\t,\r\n{}]", 2},
        {"[[],[]]", 2},
        {R"({"a":[1,2]})", 0},
        {"7", 0},
        {"", 0},
        {"[1] 2", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(json::count_elements(c.text), c.count) << c.text;
    // Ill-formed texts answer some count and never read past their end.
    for (const char* text : {"[1,2", "[\"open", "[\"\\", "[{]", "[,,]"}) (void)json::count_elements(text);
}
}  // namespace

}  // namespace json_test
