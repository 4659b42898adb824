// time_web: the page's local clock through the browser's Date.
#include <cmath>

#include <emscripten/val.h>

#include "core/time.hpp"

namespace quillmark_ui::core::time {
namespace {

class BrowserLocalClock final : public LocalClock {
public:
    LocalFields local_fields() const override {
        // One Date object serves all six reads, so the fields belong to the same moment; separate
        // objects could straddle midnight and pair one day's date with another day's time.
        emscripten::val date = emscripten::val::global("Date").new_();
        // getMonth counts from 0, so March arrives as 2 and leaves as 3.
        return {date.call<int>("getFullYear"), date.call<int>("getMonth") + 1, date.call<int>("getDate"),
                date.call<int>("getHours"),    date.call<int>("getMinutes"),   date.call<int>("getSeconds")};
    }
    std::int64_t unix_seconds() const override {
        double ms = emscripten::val::global("Date").call<double>("now");
        // Floor before the cast: 1999 ms gives 1, and -1 ms gives -1 where the cast alone would
        // give 0.
        return static_cast<std::int64_t>(std::floor(ms / 1000.0));
    }
};

}  // namespace

const LocalClock& system_local_clock() {
    static const BrowserLocalClock clock;
    return clock;
}

}  // namespace quillmark_ui::core::time
