// time: building local time stamps from the clock's fields; never fails, falls back instead.
#include "core/time.hpp"

#include <cstdio>

#include "core/text.hpp"

namespace quillmark_ui::core::time {
namespace {

constexpr std::int64_t seconds_per_day = 86400;

struct TimeOfDay {
    unsigned hour = 0, minute = 0, second = 0;
};

TimeOfDay time_of_day(const LocalFields& f) {
    if (f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59 || f.second < 0 || f.second > 59)
        return {};
    return {static_cast<unsigned>(f.hour), static_cast<unsigned>(f.minute), static_cast<unsigned>(f.second)};
}

datetime::CivilDate local_date(const LocalClock& clock, const LocalFields& f) {
    if (f.month >= 1 && f.day >= 1 &&
        datetime::is_valid_date(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day)))
        return {f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day)};
    std::int64_t s = clock.unix_seconds();
    std::int64_t days = s / seconds_per_day - ((s % seconds_per_day) < 0 ? 1 : 0);
    return datetime::civil_from_days(days);
}

// read_digits: 1..max_len digits at s[pos], advancing pos.
bool read_digits(std::string_view s, std::size_t& pos, std::size_t min_len, std::size_t max_len,
                 unsigned& out) {
    std::size_t start = pos;
    out = 0;
    while (pos < s.size() && pos - start < max_len && s[pos] >= '0' && s[pos] <= '9')
        out = out * 10 + static_cast<unsigned>(s[pos++] - '0');
    return pos - start >= min_len;
}

std::optional<datetime::CivilDate> parse_date(std::string_view text) {
    std::string_view s = text::trim(text);
    std::size_t pos = 0;
    unsigned year = 0, month = 0, day = 0;
    if (!read_digits(s, pos, 4, 4, year) || pos >= s.size() || s[pos++] != '-') return std::nullopt;
    if (!read_digits(s, pos, 1, 2, month) || pos >= s.size() || s[pos++] != '-') return std::nullopt;
    if (!read_digits(s, pos, 1, 2, day) || pos != s.size()) return std::nullopt;
    if (!datetime::is_valid_date(static_cast<int>(year), month, day)) return std::nullopt;
    return datetime::CivilDate{static_cast<int>(year), month, day};
}

DateTime at(const datetime::CivilDate& d, TimeOfDay t) {
    // Both parts were validated, so the combination always exists.
    return *DateTime::from_civil(d.year, d.month, d.day, t.hour, t.minute, t.second);
}

}  // namespace

DateTime local_now(const LocalClock& clock) {
    LocalFields f = clock.local_fields();
    return at(local_date(clock, f), time_of_day(f));
}

std::string today_local_date_string(const LocalClock& clock) {
    datetime::CivilDate d = local_now(clock).date();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", d.year, d.month, d.day);
    return buf;
}

std::optional<DateTime> parse_local_date_yyyy_mm_dd(std::string_view text) {
    auto d = parse_date(text);
    if (!d) return std::nullopt;
    return at(*d, TimeOfDay{12, 0, 0});
}

std::optional<DateTime> parse_local_date_at_local_now(std::string_view text, const LocalClock& clock) {
    auto d = parse_date(text);
    if (!d) return std::nullopt;
    return at(*d, time_of_day(clock.local_fields()));
}

}  // namespace quillmark_ui::core::time
