// time: local dates and the local time stamp of sales and orders. A local time stamp is the
// local wall-clock date and time to the second, held in a DateTime as if it were UTC (the
// zone's real offset is never recorded). The clock is injectable so tests fix "now".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/datetime.hpp"

namespace quillmark_ui::core::time {

using datetime::DateTime;

// LocalFields: the local wall clock as the platform reports it; not necessarily valid.
struct LocalFields {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// LocalClock: where "now" comes from.
class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalFields local_fields() const = 0;
    // unix_seconds: the current instant, for the UTC fallback date.
    virtual std::int64_t unix_seconds() const = 0;
};

// FixedLocalClock: a clock that always answers the same moment.
class FixedLocalClock final : public LocalClock {
public:
    FixedLocalClock(LocalFields fields, std::int64_t unix_seconds)
        : fields_(fields), unix_seconds_(unix_seconds) {}
    LocalFields local_fields() const override { return fields_; }
    std::int64_t unix_seconds() const override { return unix_seconds_; }

private:
    LocalFields fields_;
    std::int64_t unix_seconds_;
};

// system_local_clock: the browser's Date in the page, localtime_r natively.
const LocalClock& system_local_clock();

// local_now: the local time stamp; an invalid local date falls back to today's UTC date and
// an invalid time of day to 00:00:00.
DateTime local_now(const LocalClock& clock = system_local_clock());
// today_local_date_string: "2025-03-07".
std::string today_local_date_string(const LocalClock& clock = system_local_clock());
// parse_local_date_yyyy_mm_dd: trimmed "YYYY-MM-DD" (four-digit year, one- or two-digit
// month and day, nothing after) at 12:00:00; nothing when unreadable or not a real date.
std::optional<DateTime> parse_local_date_yyyy_mm_dd(std::string_view text);
// parse_local_date_at_local_now: that date at the current local time of day.
std::optional<DateTime> parse_local_date_at_local_now(std::string_view text,
                                                      const LocalClock& clock = system_local_clock());

}  // namespace quillmark_ui::core::time
