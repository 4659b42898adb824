// deskhost::PageRestarts: whether a page whose web process ended is loaded again on its own.
//
// A process that ends again and again (a page that crashes the engine, memory that runs out
// at every start) would otherwise reload in a loop; past the limit the window stops and
// asks the cashier instead.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace deskhost {

class PageRestarts {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t limit = 3;
    static constexpr std::chrono::seconds period{60};

    // ended: records an end at `now`; true while fewer than `limit` ends fall within `period`.
    bool ended(Clock::time_point now) {
        ends_.push_back(now);
        while (!ends_.empty() && now - ends_.front() >= period) ends_.pop_front();
        return ends_.size() < limit;
    }
    // retried: the cashier asked for the page again; the count starts over.
    void retried() { ends_.clear(); }
    [[nodiscard]] std::size_t recent() const { return ends_.size(); }

private:
    std::deque<Clock::time_point> ends_;
};

}  // namespace deskhost
