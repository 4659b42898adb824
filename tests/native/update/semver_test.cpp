// Versions: the strict grammar with its reasons, and precedence (build metadata ignored).
#include <gtest/gtest.h>

#include "update/semver.hpp"

namespace semver_test {

using quillmark_lib::update::compare_precedence;
using quillmark_lib::update::parse_version;

TEST(Semver, ParsesTheStandardsGrammar) {
    struct Case {
        const char* text;
        const char* written;  // to_string of the parsed version
    } cases[] = {
        {"1.0.62", "1.0.62"},
        {"0.0.0", "0.0.0"},
        {"1.0.0-alpha.1", "1.0.0-alpha.1"},
        {"1.0.0-0.3.7", "1.0.0-0.3.7"},
        {"1.0.0-x-y-z.--", "1.0.0-x-y-z.--"},
        {"1.0.0-beta+exp.sha.5114f85", "1.0.0-beta+exp.sha.5114f85"},
        {"1.0.0+001", "1.0.0+001"},  // leading zeros are allowed in build metadata
        {"18446744073709551615.0.0", "18446744073709551615.0.0"},
    };
    for (const auto& c : cases) {
        auto v = parse_version(c.text);
        ASSERT_TRUE(v) << c.text << ": " << v.error();
        EXPECT_EQ(v->to_string(), c.written);
    }
}

TEST(Semver, RefusesWhatTheGrammarDoesNotAllow) {
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "empty string, expected a semver version"},
        {"v1.0.63", "unexpected character 'v' while parsing major version number"},
        {"1.0", "unexpected end of input while parsing patch version number"},
        {"1.0.", "unexpected end of input while parsing patch version number"},
        {"1,0.0", "unexpected character ',' while parsing minor version number"},
        {"1.ñ.0", "unexpected character 'ñ' while parsing minor version number"},
        {"01.0.0", "invalid leading zero in major version number"},
        {"1.00.0", "invalid leading zero in minor version number"},
        {"1.0.0.0", "unexpected character '.' after patch version number"},
        {"1.0.0 ", "unexpected character ' ' after patch version number"},
        {"1.0.0-", "empty identifier segment in pre-release identifier"},
        {"1.0.0-a..b", "empty identifier segment in pre-release identifier"},
        {"1.0.0-01", "invalid leading zero in pre-release identifier"},
        {"1.0.0-rc_1", "unexpected character '_' in pre-release identifier"},
        {"1.0.0+", "empty identifier segment in build metadata"},
        {"1.0.0+b!", "unexpected character '!' in build metadata"},
        {"18446744073709551616.0.0", "value of major version number exceeds u64"},
    };
    for (const auto& c : cases) {
        auto v = parse_version(c.text);
        ASSERT_FALSE(v) << c.text;
        EXPECT_EQ(v.error(), c.reason) << c.text;
    }
}

TEST(Semver, OrdersByPrecedence) {
    // Ascending; each is below every later one.
    const char* ascending[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                               "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
                               "1.0.0-rc.1",  "1.0.0",         "1.0.1",
                               "1.1.0",       "1.9.0",         "1.10.0",
                               "2.0.0-0",     "2.0.0-00a",     "2.0.0"};
    const std::size_t n = std::size(ascending);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            auto a = parse_version(ascending[i]), b = parse_version(ascending[j]);
            ASSERT_TRUE(a && b) << ascending[i] << " " << ascending[j];
            EXPECT_EQ(compare_precedence(*a, *b), i <=> j) << ascending[i] << " vs " << ascending[j];
        }
}

TEST(Semver, BuildMetadataTakesNoPartInTheOrder) {
    const char* equal[][2] = {
        {"1.0.62+build.7", "1.0.62"}, {"1.0.0+a", "1.0.0+b"}, {"1.0.0-rc.1+x", "1.0.0-rc.1"}};
    for (const auto& pair : equal) {
        auto a = parse_version(pair[0]), b = parse_version(pair[1]);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(compare_precedence(*a, *b), std::strong_ordering::equal) << pair[0] << " vs " << pair[1];
    }
}

}  // namespace semver_test
