// wire_time: the time and text forms shared by the bridge records and the request bodies.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/datetime.hpp"
#include "core/error.hpp"

namespace quillmark_ui::infrastructure::wire_time {

// utc_now: the page's clock as a UTC time.
core::DateTime utc_now();

// random_source: the platform's random bytes (the browser's crypto in the page).
std::array<std::uint8_t, 16> random_bytes();

// rfc3339_utc: "2025-03-07T18:05:09+00:00", with 3, 6 or 9 fraction digits only when the
// time has a fraction.
std::string rfc3339_utc(const core::DateTime& t);

// parse_rfc3339: a date-time with an offset or "Z", held in UTC; the error is the reason.
core::TextResult<core::DateTime> parse_rfc3339(std::string_view text);

// quoted: the text between double quotes with special characters escaped.
std::string quoted(std::string_view text);

// first_chars: the first `count` characters (not bytes) of UTF-8 text.
std::string_view first_chars(std::string_view text, std::size_t count);

}  // namespace quillmark_ui::infrastructure::wire_time
