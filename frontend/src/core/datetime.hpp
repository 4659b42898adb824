// datetime: a UTC date-time to the nanosecond, read from RFC 3339 text with an offset or
// "Z" and held in UTC. Domain records write it with "Z" (fraction only when non-zero, in
// 3, 6 or 9 digits); requests built by the front end write "+00:00" without a fraction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark_ui::core::datetime {

struct CivilDate {
    int year = 1970;
    unsigned month = 1;  // 1..12
    unsigned day = 1;    // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

class DateTime {
public:
    constexpr DateTime() = default;  // 1970-01-01T00:00:00Z

    static DateTime from_unix(std::int64_t seconds, std::uint32_t nanos = 0);
    // from_civil: nothing when the fields do not form a valid date and time.
    static std::optional<DateTime> from_civil(int year, unsigned month, unsigned day, unsigned hour,
                                              unsigned minute, unsigned second, std::uint32_t nanos = 0);
    static std::optional<DateTime> parse_rfc3339(std::string_view text);

    std::int64_t unix_seconds() const { return seconds_; }
    std::uint32_t nanos() const { return nanos_; }
    CivilDate date() const;
    unsigned hour() const;
    unsigned minute() const;
    unsigned second() const;

    // to_rfc3339_z: "2025-03-07T18:05:09Z", "2025-03-07T18:05:09.120Z".
    std::string to_rfc3339_z() const;
    // to_rfc3339_offset: "2025-03-07T18:05:09+00:00", never a fraction.
    std::string to_rfc3339_offset() const;

    DateTime plus_seconds(std::int64_t s) const { return from_unix(seconds_ + s, nanos_); }

    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    std::int64_t seconds_ = 0;
    std::uint32_t nanos_ = 0;
};

bool is_valid_date(int year, unsigned month, unsigned day);
std::int64_t days_from_civil(int year, unsigned month, unsigned day);
CivilDate civil_from_days(std::int64_t days);

}  // namespace quillmark_ui::core::datetime

namespace quillmark_ui::core {
using datetime::DateTime;
}  // namespace quillmark_ui::core
