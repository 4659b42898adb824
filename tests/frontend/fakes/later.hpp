// later: an answer a fake gives after `delay` on the test's clock (at once for none).
#pragma once

#include <chrono>

#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"

namespace fakes {

template <class T>
toolkit::async::Task<T> later(std::chrono::milliseconds delay, T answer) {
    if (delay.count() > 0) co_await toolkit::async::sleep(delay);
    co_return answer;
}

}  // namespace fakes
