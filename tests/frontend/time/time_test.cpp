// Local time stamps: built from the clock's wall-clock fields, with their fallbacks, and the
// date-field readers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/time.hpp"

namespace time_test {

namespace {

using namespace quillmark_ui::core::time;

// 2025-03-07T23:30:00Z, well away from the local fields used below.
constexpr std::int64_t kUtcInstant = 1741390200;

// Turns a missing stamp into a word, so that one text comparison covers both readable and refused
// dates.
std::string stamp(const std::optional<DateTime>& t) {
    return t ? t->to_rfc3339_offset() : "nothing";
}

TEST(LocalNow, WallClockFieldsHeldAsUtc) {
    struct Case {
        LocalFields fields;
        const char* expected;
    };
    // Date and time fall back separately. 30 February is replaced by the UTC date, but 18:05:09
    // stays; 10:00:60 becomes midnight as a whole, but 1 March stays.
    const Case cases[] = {
        {{2025, 3, 7, 18, 5, 9}, "2025-03-07T18:05:09+00:00"},
        {{2024, 2, 29, 0, 0, 0}, "2024-02-29T00:00:00+00:00"},
        // Invalid date: today's UTC date, local time kept.
        {{2025, 2, 30, 18, 5, 9}, "2025-03-07T18:05:09+00:00"},
        {{2025, 13, 1, 8, 0, 0}, "2025-03-07T08:00:00+00:00"},
        {{2025, 0, 0, 8, 0, 0}, "2025-03-07T08:00:00+00:00"},
        // Invalid time: midnight.
        {{2025, 3, 1, 24, 0, 0}, "2025-03-01T00:00:00+00:00"},
        {{2025, 3, 1, 10, 0, 60}, "2025-03-01T00:00:00+00:00"},
        {{2025, 3, 1, -1, 0, 0}, "2025-03-01T00:00:00+00:00"},
    };
    for (const auto& c : cases) {
        // The clock takes the local fields and, apart from them, the UTC instant in seconds that
        // the date fallback uses.
        FixedLocalClock clock(c.fields, kUtcInstant);
        EXPECT_EQ(local_now(clock).to_rfc3339_offset(), c.expected);
    }
}

TEST(LocalNow, UtcFallbackBeforeTheEpoch) {
    // The day has to be rounded down: -1 divided by 86400 and cut towards zero would give
    // 1970-01-01. The valid local time 01:02:03 is kept.
    FixedLocalClock clock({2025, 2, 30, 1, 2, 3}, -1);  // 1969-12-31T23:59:59Z
    EXPECT_EQ(local_now(clock).to_rfc3339_offset(), "1969-12-31T01:02:03+00:00");
}

TEST(TodayLocalDateString, ZeroPadded) {
    struct Case {
        LocalFields fields;
        const char* expected;
    };
    const Case cases[] = {
        {{2026, 1, 1, 0, 0, 0}, "2026-01-01"},
        {{2025, 3, 7, 23, 59, 59}, "2025-03-07"},
        {{2025, 12, 31, 12, 0, 0}, "2025-12-31"},
        {{2025, 4, 31, 12, 0, 0}, "2025-03-07"},  // invalid local date: UTC today
    };
    for (const auto& c : cases) {
        FixedLocalClock clock(c.fields, kUtcInstant);
        EXPECT_EQ(today_local_date_string(clock), c.expected);
    }
}

TEST(ParseLocalDate, ReadsYearMonthDayOnly) {
    struct Case {
        const char* text;
        const char* at_noon;  // "nothing" when unreadable
    };
    // Blanks around the date are dropped, but nothing may follow it. The year needs four digits,
    // month and day take one or two, so "2025-3-7" is read and "2025-003-07" is not. The day must
    // also exist in that month and year.
    const Case cases[] = {
        {"2025-03-07", "2025-03-07T12:00:00+00:00"},
        {"  2025-03-07\n", "2025-03-07T12:00:00+00:00"},
        {"2024-02-29", "2024-02-29T12:00:00+00:00"},
        {"2025-3-7", "2025-03-07T12:00:00+00:00"},
        {"2025-04-31", "nothing"},
        {"2025-02-29", "nothing"},
        {"2025-03-07T10:00", "nothing"},
        {"2025-03-07 x", "nothing"},
        {"2025-03-", "nothing"},
        {"2025/03/07", "nothing"},
        {"25-03-07", "nothing"},
        {"2025-003-07", "nothing"},
        {"2025-00-10", "nothing"},
        {"", "nothing"},
    };
    for (const auto& c : cases) EXPECT_EQ(stamp(parse_local_date_yyyy_mm_dd(c.text)), c.at_noon) << c.text;
}

TEST(ParseLocalDate, AtTheCurrentLocalTimeOfDay) {
    FixedLocalClock clock({2025, 3, 7, 18, 5, 9}, kUtcInstant);
    // The date comes from the text and only the time of day from the clock.
    EXPECT_EQ(stamp(parse_local_date_at_local_now(" 2024-12-24 ", clock)), "2024-12-24T18:05:09+00:00");
    EXPECT_EQ(stamp(parse_local_date_at_local_now("2024-12-32", clock)), "nothing");

    // An hour of 25 gives midnight, as in local_now, and does not make the date unreadable.
    FixedLocalClock bad_time({2025, 3, 7, 25, 0, 0}, kUtcInstant);
    EXPECT_EQ(stamp(parse_local_date_at_local_now("2024-12-24", bad_time)), "2024-12-24T00:00:00+00:00");
}

TEST(SystemClock, GivesAValidStamp) {
    // The real clock gives no fixed value to compare with, so only its form is checked: whole
    // seconds, and a date string that the parser accepts.
    DateTime now = local_now();
    EXPECT_EQ(now.nanos(), 0u);
    EXPECT_TRUE(parse_local_date_yyyy_mm_dd(today_local_date_string()).has_value());
}

}  // namespace

}  // namespace time_test
