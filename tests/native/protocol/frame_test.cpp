// The frame's clock text and the unavailable-database answer.
#include <gtest/gtest.h>

#include "commands/frame.hpp"
#include "commands/json_text.hpp"

namespace frame_test {

using namespace quillmark_lib::commands;
using namespace std::chrono;

// The fraction takes the fewest groups of three digits that lose nothing, with zeros kept inside
// the group: 20 ms gives .020, 5 µs gives .000005, and 123456700 ns needs all nine digits.
TEST(Rfc3339, FractionHasNoneThreeSixOrNineDigits) {
    const sys_days day = 2026y / December / 5;
    struct Case {
        nanoseconds since_midnight;
        const char* text;
    } cases[] = {
        {hours(7) + minutes(4) + seconds(9), "2026-12-05T07:04:09+00:00"},
        {seconds(1) + milliseconds(20), "2026-12-05T00:00:01.020+00:00"},
        {seconds(1) + microseconds(123'400), "2026-12-05T00:00:01.123400+00:00"},
        {seconds(1) + microseconds(5), "2026-12-05T00:00:01.000005+00:00"},
        {seconds(1) + nanoseconds(123'456'700), "2026-12-05T00:00:01.123456700+00:00"},
        {hours(23) + minutes(59) + seconds(59) + nanoseconds(1), "2026-12-05T23:59:59.000000001+00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_rfc3339(day + c.since_midnight), c.text);
    // Times before 1970 are negative counts, so the second must be rounded down, not towards zero,
    // to leave a fraction of .005.
    EXPECT_EQ(format_rfc3339(sys_days(year(1969) / 1 / 2) + milliseconds(5)),
              "1969-01-02T00:00:00.005+00:00");
    // The real clock is read, so only the shape is checked: the offset in the last six characters
    // and the T after the ten-character date.
    const std::string now = utc_now_text();
    EXPECT_EQ(now.substr(now.size() - 6), "+00:00");
    EXPECT_EQ(now[10], 'T');
}

// The comma goes between marks only, so zero gives an empty text and three gives two commas.
TEST(Placeholders, JoinedByCommas) {
    EXPECT_EQ(placeholders(0), "");
    EXPECT_EQ(placeholders(1), "?");
    EXPECT_EQ(placeholders(3), "?,?,?");
}

TEST(RequirePool, AnswersTheStartUpErrorText) {
    auto failed = DbState::failed("disk I/O error");
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(require_pool(failed).error(), "Base de datos no disponible: disk I/O error");
}

// Whole numbers keep ".0", very large and very small ones are written without an exponent, and the
// digits are the shortest that identify the value.
TEST(FloatText, PositionalShortestWithAFraction) {
    struct Case {
        double d;
        const char* text;
    } cases[] = {{5.0, "5.0"},
                 {100.0, "100.0"},
                 {0.5, "0.5"},
                 {-1.25, "-1.25"},
                 {1e20, "100000000000000000000.0"},
                 {1.5e-7, "0.00000015"},
                 {0.1, "0.1"},
                 {123456.789, "123456.789"}};
    for (const auto& c : cases) EXPECT_EQ(float_text(c.d), c.text) << c.d;
}

}  // namespace frame_test
