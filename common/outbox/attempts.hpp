// attempts: how many upload attempts a queued sale gets before it counts as failed. The
// native outbox (in SQL text, so the statement stays a constant a partial index can match)
// and the in-memory outbox of the front end keep the same limit.
#pragma once

#include <string_view>

namespace common::outbox {

inline constexpr int max_upload_attempts = 10;
inline constexpr std::string_view max_upload_attempts_sql = "10";

namespace detail {
constexpr int digits_value(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}
}  // namespace detail
static_assert(detail::digits_value(max_upload_attempts_sql) == max_upload_attempts);

}  // namespace common::outbox
