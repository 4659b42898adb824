// commands::frame: DbState access, the unavailable-database text and the clock text.
#include "commands/frame.hpp"

#include <fmt/format.h>

namespace quillmark_lib::commands {

const std::string& DbState::error() const {
    // A static empty string lets the function return a reference even when there is no error.
    // Otherwise the reference points into this DbState and lives only as long as it does.
    static const std::string none;
    const auto* e = std::get_if<std::string>(&state_);
    return e ? *e : none;
}

db::DbResult<db::Pool> require_pool(const DbState& db) {
    if (const db::Pool* pool = db.pool()) return *pool;
    return tl::make_unexpected(fmt::format("Base de datos no disponible: {}", db.error()));
}

std::string format_rfc3339(std::chrono::sys_time<std::chrono::nanoseconds> t) {
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day stays non-negative before 1970 too: one
    // nanosecond before the epoch is 23:59:59.999999999 on 1969-12-31.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<nanoseconds> hms{t - day};
    const auto nanos = hms.subseconds().count();
    std::string fraction;
    // The fraction takes the shortest of 0, 3, 6 or 9 digits that loses nothing: 120'000'000 ns
    // gives .120 and 1'500'000 ns gives .001500.
    if (nanos == 0) {
    } else if (nanos % 1'000'000 == 0) {
        fraction = fmt::format(".{:03}", nanos / 1'000'000);
    } else if (nanos % 1'000 == 0) {
        fraction = fmt::format(".{:06}", nanos / 1'000);
    } else {
        fraction = fmt::format(".{:09}", nanos);
    }
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}+00:00", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                       hms.hours().count(), hms.minutes().count(), hms.seconds().count(), fraction);
}

std::chrono::sys_time<std::chrono::nanoseconds> utc_now() {
    // The system clock's tick differs between platforms, so it is converted to nanoseconds here.
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

std::string placeholders(std::size_t n) {
    std::string out;
    // The comma goes before every mark but the first; n = 0 gives an empty text.
    for (std::size_t i = 0; i < n; ++i) out += i ? ",?" : "?";
    return out;
}

std::string utc_now_text() {
    return format_rfc3339(utc_now());
}

}  // namespace quillmark_lib::commands
