// manual_loop: an event loop driven by the test. Time stands still until `advance`;
// timers due at the same instant fire in the order they were set.
// Invariant: between two timers, every posted job runs (the loop is idle before the clock
// moves).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <utility>

#include "toolkit/async/event_loop.hpp"
#include "toolkit/fn.hpp"

namespace toolkit::async {

class ManualLoop : public EventLoop {
public:
    void post(toolkit::Fn<void()> fn) override { jobs_.push_back(std::move(fn)); }
    TimerId set_timer(std::chrono::milliseconds delay, toolkit::Fn<void()> fn) override;
    void cancel_timer(TimerId id) override;
    std::int64_t now_ms() const override { return now_; }

    // run_until_idle: runs posted jobs (and the jobs they post) until none is left;
    // answers how many ran. Timers do not fire.
    std::size_t run_until_idle();
    // advance: moves the clock forward, firing each timer that falls due on the way.
    void advance(std::chrono::milliseconds by);
    std::size_t pending_jobs() const { return jobs_.size(); }
    std::size_t pending_timers() const { return timers_.size(); }

private:
    struct Key {
        std::int64_t due;
        TimerId id;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : id < o.id; }
    };
    std::int64_t now_ = 0;
    TimerId next_id_ = 1;
    std::deque<toolkit::Fn<void()>> jobs_;
    std::map<Key, toolkit::Fn<void()>> timers_;
    std::map<TimerId, std::int64_t> due_of_;
};

}  // namespace toolkit::async
