// manual_loop: the fake clock's loop.
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/fn.hpp"

namespace toolkit::async {

// Keeps timers sorted by due time, then id, beside a second map from id to due time that lets a
// cancel rebuild the sorted key; both maps must change together.
TimerId ManualLoop::set_timer(std::chrono::milliseconds delay, toolkit::Fn<void()> fn) {
    TimerId id = next_id_++;
    std::int64_t due = now_ + (delay.count() < 0 ? 0 : delay.count());
    timers_.emplace(Key{due, id}, std::move(fn));
    due_of_.emplace(id, due);
    return id;
}

void ManualLoop::cancel_timer(TimerId id) {
    auto it = due_of_.find(id);
    if (it == due_of_.end()) return;
    timers_.erase(Key{it->second, id});
    due_of_.erase(it);
}

std::size_t ManualLoop::run_until_idle() {
    std::size_t ran = 0;
    while (!jobs_.empty()) {
        // Taken off the queue before it is called, because the job may post more.
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        job();
        ++ran;
    }
    return ran;
}

void ManualLoop::advance(std::chrono::milliseconds by) {
    const std::int64_t target = now_ + (by.count() < 0 ? 0 : by.count());
    run_until_idle();
    while (!timers_.empty() && timers_.begin()->first.due <= target) {
        // Removed before it runs, so its function may set or cancel timers: from 0, advance(20)
        // fires a timer due at 10 and also the 5 ms one it sets, at 15.
        auto node = timers_.extract(timers_.begin());
        due_of_.erase(node.key().id);
        now_ = node.key().due;
        node.mapped()();
        run_until_idle();
    }
    now_ = target;
}

}  // namespace toolkit::async
