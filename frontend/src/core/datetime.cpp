/*
 * Converts between calendar fields, RFC 3339 text and a count of seconds since 1970 in UTC with
 * separate nanoseconds. Parsing checks the text, turns the fields into days and seconds, and
 * subtracts the offset; writing goes the other way, from the count back to a date and a time of
 * day. Divisions round down rather than toward zero, so that times before 1970 fall on the right
 * day. Values pass through from_unix, which keeps the nanoseconds below one second.
 */
#include "core/datetime.hpp"

#include <cstdio>

namespace quillmark_ui::core::datetime {

namespace {

constexpr std::int64_t seconds_per_day = 86400;

// C++ division cuts toward zero, which would put second -1 on day 0. Rounding down gives -1 /
// 86400 = -1, the last day of 1969.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Reads exactly `n` ASCII digits and refuses signs, blanks and a text that is too short. On
// failure `out` may hold a partial value.
bool digits(std::string_view s, std::size_t pos, std::size_t n, unsigned& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + static_cast<unsigned>(s[i] - '0');
    }
    return true;
}

}  // namespace

bool is_valid_date(int year, unsigned month, unsigned day) {
    static constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    // A century is a leap year only when 400 divides it: 2000 is, 1900 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    unsigned max = lengths[month - 1] + ((month == 2 && leap) ? 1 : 0);
    return day <= max;
}

// Howard Hinnant's days-from-civil algorithm.
std::int64_t days_from_civil(int year, unsigned month, unsigned day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    std::int64_t era = floor_div(y, 400);
    std::int64_t yoe = y - era * 400;
    std::int64_t mp = (month + 9) % 12;
    // Days since 1 March, with March as month 0: 1 April gives (153 + 2) / 5 + 1 - 1 = 31.
    std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 1 March of year 0 and 1970-01-01.
    // For 2000-03-01 the era is 5 and the rest 0: 730485 - 719468 = 11017.
    return era * 146097 + doe - 719468;
}

// The inverse of days_from_civil, by the same March-based steps: 11017 gives era 5 with remainder
// 0, hence 2000-03-01.
CivilDate civil_from_days(std::int64_t z) {
    z += 719468;
    std::int64_t era = floor_div(z, 146097);
    std::int64_t doe = z - era * 146097;
    // The three corrections take out the leap days, so that dividing by 365 gives the year of the
    // era, 0 to 399.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    auto d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    auto m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return CivilDate{static_cast<int>(y + (m <= 2 ? 1 : 0)), m, d};
}

DateTime DateTime::from_unix(std::int64_t seconds, std::uint32_t nanos) {
    DateTime t;
    // Whole seconds within `nanos` are carried: 1500000000 adds one second and leaves 500000000.
    t.seconds_ = seconds + nanos / 1000000000u;
    t.nanos_ = nanos % 1000000000u;
    return t;
}

std::optional<DateTime> DateTime::from_civil(int year, unsigned month, unsigned day, unsigned hour,
                                             unsigned minute, unsigned second, std::uint32_t nanos) {
    if (!is_valid_date(year, month, day) || hour > 23 || minute > 59 || second > 59 || nanos > 999999999u)
        return std::nullopt;
    std::int64_t s = days_from_civil(year, month, day) * seconds_per_day + hour * 3600 + minute * 60 + second;
    return from_unix(s, nanos);
}

std::optional<DateTime> DateTime::parse_rfc3339(std::string_view s) {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test comes before any single character is indexed. Twenty is the shortest form,
    // with "Z" and no fraction.
    if (!digits(s, 0, 4, year) || s.size() < 20 || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' ||
        !digits(s, 8, 2, day))
        return std::nullopt;
    char sep = s[10];
    if (sep != 'T' && sep != 't' && sep != ' ') return std::nullopt;
    if (!digits(s, 11, 2, hour) || s[13] != ':' || !digits(s, 14, 2, minute) || s[16] != ':' ||
        !digits(s, 17, 2, second))
        return std::nullopt;
    std::size_t pos = 19;
    std::uint32_t nanos = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        std::size_t start = pos;
        // The first fraction digit is worth 100000000 nanoseconds, so ".12" gives 120000000. After
        // nine digits the scale is 0 and further ones are read but dropped, without rounding.
        std::uint32_t scale = 100000000u;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            if (scale > 0) {
                nanos += static_cast<std::uint32_t>(s[pos] - '0') * scale;
                scale /= 10;
            }
            ++pos;
        }
        if (pos == start) return std::nullopt;
    }
    if (pos >= s.size()) return std::nullopt;
    std::int64_t offset = 0;
    if (s[pos] == 'Z' || s[pos] == 'z') {
        ++pos;
    } else if (s[pos] == '+' || s[pos] == '-') {
        unsigned oh = 0, om = 0;
        if (!digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
            !digits(s, pos + 4, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        // Seconds east of UTC: "+05:30" gives 19800, "-05:30" gives -19800.
        offset = static_cast<std::int64_t>(oh * 3600 + om * 60) * (s[pos] == '-' ? -1 : 1);
        pos += 6;
    } else {
        return std::nullopt;
    }
    if (pos != s.size()) return std::nullopt;
    // A leap second (60) is held as the last second of its minute plus a full second of nanos.
    bool leap = second == 60;
    auto t = from_civil(static_cast<int>(year), month, day, hour, minute, leap ? 59 : second, 0);
    if (!t) return std::nullopt;
    // The text holds local time, so the offset is subtracted: 12:00+05:00 becomes 07:00 UTC, and
    // the date may change with it.
    return from_unix(t->seconds_ - offset, nanos + (leap ? 1000000000u : 0));
}

CivilDate DateTime::date() const {
    return civil_from_days(floor_div(seconds_, seconds_per_day));
}

// The rounded-down day start keeps the remainder positive: second -1 gives hour 23.
unsigned DateTime::hour() const {
    return static_cast<unsigned>((seconds_ - floor_div(seconds_, seconds_per_day) * seconds_per_day) / 3600);
}
unsigned DateTime::minute() const {
    return static_cast<unsigned>((seconds_ - floor_div(seconds_, 3600) * 3600) / 60);
}
unsigned DateTime::second() const {
    return static_cast<unsigned>(seconds_ - floor_div(seconds_, 60) * 60);
}

std::string DateTime::to_rfc3339_offset() const {
    CivilDate d = date();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02u:%02u:%02u+00:00", d.year, d.month, d.day, hour(),
                  minute(), second());
    return buf;
}

std::string DateTime::to_rfc3339_z() const {
    CivilDate d = date();
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02u:%02u:%02u", d.year, d.month, d.day, hour(), minute(),
                  second());
    std::string out = buf;
    // The shortest of 3, 6 or 9 digits that loses nothing: 120000000 gives ".120", 120500000 gives
    // ".120500".
    if (nanos_ != 0) {
        char frac[16];
        if (nanos_ % 1000000 == 0)
            std::snprintf(frac, sizeof frac, ".%03u", nanos_ / 1000000);
        else if (nanos_ % 1000 == 0)
            std::snprintf(frac, sizeof frac, ".%06u", nanos_ / 1000);
        else
            std::snprintf(frac, sizeof frac, ".%09u", nanos_);
        out += frac;
    }
    return out + "Z";
}

}  // namespace quillmark_ui::core::datetime
