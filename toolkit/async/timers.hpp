// timers: waiting on the event loop. `sleep` suspends a task; `with_time_limit` races a
// task against a limit; `set_timeout` / `set_interval` belong to the current owner and are
// cancelled when it is disposed.
// Invariant: a wake-up is delivered at most once, and never after its awaiter or owner is
// gone; the loser of a race is destroyed while suspended, never while running.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "toolkit/async/coro.hpp"
#include "toolkit/async/event_loop.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/fn.hpp"

namespace toolkit::async {

// SleepAwaiter: what `sleep` answers; a zero delay still goes through the loop.
class SleepAwaiter {
public:
    explicit SleepAwaiter(std::chrono::milliseconds delay) : delay_(delay) {}
    SleepAwaiter(const SleepAwaiter&) = delete;
    SleepAwaiter& operator=(const SleepAwaiter&) = delete;
    ~SleepAwaiter() {
        if (pending_) event_loop().cancel_timer(id_);
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) {
        pending_ = true;
        id_ = event_loop().set_timer(delay_, [this, h]() mutable {
            pending_ = false;
            h.resume();
        });
    }
    void await_resume() const noexcept {}

private:
    std::chrono::milliseconds delay_;
    TimerId id_ = 0;
    bool pending_ = false;
};

// sleep: `co_await sleep(250ms)` resumes the task after the delay.
inline SleepAwaiter sleep(std::chrono::milliseconds delay) {
    return SleepAwaiter(delay);
}

namespace detail {

template <class T>
struct Race : std::enable_shared_from_this<Race<T>> {
    coro::coroutine_handle<> waiter;
    coro::coroutine_handle<> runner;  // frame driving the raced task
    std::optional<T> result;
    TimerId timer = 0;
    bool timer_pending = false;
    bool settled = false;
    bool abandoned = false;

    void settle() {
        if (settled) return;
        settled = true;
        // Resume from a job of its own: never from inside the finishing task.
        event_loop().post([self = this->shared_from_this()] {
            if (!self->abandoned) self->waiter.resume();
        });
    }
};

// RaceRunner: the frame that awaits the raced task and reports to the race; it stays
// suspended at its end so that the race destroys it.
struct RaceRunner {
    struct promise_type : CarryingPromise {
        RaceRunner get_return_object() noexcept {
            return RaceRunner{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always final_suspend() noexcept {
            leave();
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    coro::coroutine_handle<promise_type> h;
};

template <class T>
RaceRunner run_race(Task<T> task, std::shared_ptr<Race<T>> race) {
    T value = co_await std::move(task);
    race->result.emplace(std::move(value));
    race->settle();
}

template <class T>
class RaceAwaiter {
public:
    RaceAwaiter(Task<T> task, std::chrono::milliseconds limit) : task_(std::move(task)), limit_(limit) {}
    RaceAwaiter(const RaceAwaiter&) = delete;
    RaceAwaiter& operator=(const RaceAwaiter&) = delete;
    ~RaceAwaiter() {
        if (!race_) return;
        race_->abandoned = true;
        finish();
    }
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> h) {
        race_ = std::make_shared<Race<T>>();
        race_->waiter = h;
        auto runner = run_race<T>(std::move(task_), race_).h;
        runner.promise().owner = inherit_owner(h);
        race_->runner = runner;
        race_->timer_pending = true;
        race_->timer = event_loop().set_timer(limit_, [race = race_] {
            race->timer_pending = false;
            race->settle();
        });
        resume_out_of_line(race_->runner);
    }
    std::optional<T> await_resume() {
        std::optional<T> out = std::move(race_->result);
        finish();
        race_.reset();
        return out;
    }

private:
    void finish() {
        if (race_->timer_pending) event_loop().cancel_timer(race_->timer);
        race_->timer_pending = false;
        if (auto runner = std::exchange(race_->runner, {})) runner.destroy();
    }
    Task<T> task_;
    std::chrono::milliseconds limit_;
    std::shared_ptr<Race<T>> race_;
};

}  // namespace detail

// with_time_limit: the task's value, or none when `limit` passes first (the task is then
// dropped where it waits).
template <class T>
Task<std::optional<T>> with_time_limit(Task<T> task, std::chrono::milliseconds limit) {
    co_return co_await detail::RaceAwaiter<T>(std::move(task), limit);
}

// TimerHandle: cancels its timer; copies share it. Dropping the handle does not cancel.
class TimerHandle {
public:
    TimerHandle() = default;
    void cancel() const;
    bool active() const;

    struct State {
        TimerId id = 0;
        bool active = false;
        std::chrono::milliseconds period{0};
        toolkit::Fn<void()> fn;
    };
    explicit TimerHandle(std::shared_ptr<State> s) : s_(std::move(s)) {}

private:
    std::shared_ptr<State> s_;
};

// set_timeout: runs `fn` once after `delay`, unless the current owner is disposed first.
TimerHandle set_timeout(std::chrono::milliseconds delay, toolkit::Fn<void()> fn);
// set_interval: runs `fn` every `period` until cancelled or the owner is disposed.
TimerHandle set_interval(std::chrono::milliseconds period, toolkit::Fn<void()> fn);

}  // namespace toolkit::async
