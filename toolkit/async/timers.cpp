// timers: owned one-shot and repeating timers.
#include "toolkit/async/timers.hpp"

#include "toolkit/fn.hpp"
#include "toolkit/reactive/owner.hpp"

namespace toolkit::async {

namespace {
void arm(const std::shared_ptr<TimerHandle::State>& s, std::chrono::milliseconds delay) {
    // The loop holds the state until the timer fires or is cancelled.
    s->id = event_loop().set_timer(delay, [st = s] {
        if (!st->active) return;
        if (st->period.count() > 0) {
            arm(st, st->period);
        } else {
            st->active = false;
        }
        auto fn = st->fn;  // the function may cancel its own timer
        fn();
    });
}

TimerHandle start(std::chrono::milliseconds delay, std::chrono::milliseconds period, toolkit::Fn<void()> fn) {
    auto s = std::make_shared<TimerHandle::State>();
    s->active = true;
    s->period = period;
    s->fn = std::move(fn);
    arm(s, delay);
    TimerHandle handle(s);
    // The owner keeps the timer alive and cancels it when it goes away.
    reactive::on_cleanup([handle] { handle.cancel(); });
    return handle;
}
}  // namespace

void TimerHandle::cancel() const {
    if (!s_ || !s_->active) return;
    s_->active = false;
    event_loop().cancel_timer(s_->id);
    s_->fn = nullptr;
}

bool TimerHandle::active() const {
    return s_ && s_->active;
}

TimerHandle set_timeout(std::chrono::milliseconds delay, toolkit::Fn<void()> fn) {
    return start(delay, std::chrono::milliseconds(0), std::move(fn));
}

TimerHandle set_interval(std::chrono::milliseconds period, toolkit::Fn<void()> fn) {
    return start(period, period, std::move(fn));
}

}  // namespace toolkit::async
