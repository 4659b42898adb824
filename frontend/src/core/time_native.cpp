// time_native: the machine's local clock through localtime_r, for native builds and tests.
#ifndef __EMSCRIPTEN__
#include <ctime>

#include "core/time.hpp"

namespace quillmark_ui::core::time {
namespace {

class NativeLocalClock final : public LocalClock {
public:
    LocalFields local_fields() const override {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        if (localtime_r(&now, &tm) == nullptr) return LocalFields{0, 0, 0, -1, -1, -1};
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    }
    std::int64_t unix_seconds() const override { return static_cast<std::int64_t>(std::time(nullptr)); }
};

}  // namespace

const LocalClock& system_local_clock() {
    static const NativeLocalClock clock;
    return clock;
}

}  // namespace quillmark_ui::core::time
#endif
