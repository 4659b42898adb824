// The two URL value encoders.
#include <gtest/gtest.h>

#include "infrastructure/api/query.hpp"

namespace query_test {

namespace {

using namespace quillmark_ui::infrastructure::api;

TEST(QueryEncoding, ByteWiseAndUriComponent) {
    struct Case {
        std::string text;
        std::string percent;
        std::string component;
    };
    // Both encoders work on UTF-8 bytes, so € becomes three escapes, and a space becomes %20, not
    // a plus sign. They differ only on !*'(), which uri_component leaves as they are, like
    // JavaScript's encodeURIComponent.
    const std::vector<Case> cases = {
        {"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
        {"!*'()", "%21%2A%27%28%29", "!*'()"},
        {"a b&c=d/e?f#g+h:i", "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%3Ai", "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%3Ai"},
        {"ñÁ€", "%C3%B1%C3%81%E2%82%AC", "%C3%B1%C3%81%E2%82%AC"},
        {"%", "%25", "%25"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(query::percent_encode(c.text), c.percent) << c.text;
        EXPECT_EQ(query::uri_component(c.text), c.component) << c.text;
    }
    // Month and day are padded to two digits.
    EXPECT_EQ(query::date_text({2025, 3, 7}), "2025-03-07");
}

}  // namespace

}  // namespace query_test
