// task: the awaitable the infrastructure layer answers with (the toolkit's Task<T>, lazy:
// nothing is sent until it is awaited) and three small helpers on top of it.
//
// Completion<T> is a one-shot cell that a callback (a fake transport, a timer) fills to
// resume its awaiter; the first value wins and later ones are ignored, which is what a
// race with a timer needs. `first_of` races two tasks without destroying the loser: a
// request that loses against its time limit goes on, and its late answer is dropped.
//
// g++ 12 destroys the temporaries of a co_await expression twice; await named tasks only
// (`auto sending = f(...); co_await std::move(sending);`).
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "toolkit/async/coro.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::infrastructure::task {

namespace coro = toolkit::async::coro;
using toolkit::async::Task;

// Detached: a coroutine that starts at once and frees itself when done.
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {}; }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};

// Completion<T>: a one-shot value shared between whoever fills it and one awaiter.
template <class T>
class Completion {
    struct State {
        std::optional<T> value;
        coro::coroutine_handle<> waiter;
    };

public:
    Completion() : state_(std::make_shared<State>()) {}

    // set: the first value resumes the awaiter; later values are dropped.
    void set(T v) const {
        if (state_->value) return;
        state_->value.emplace(std::move(v));
        if (auto w = std::exchange(state_->waiter, {})) w.resume();
    }
    bool is_set() const { return state_->value.has_value(); }

    bool await_ready() const noexcept { return state_->value.has_value(); }
    void await_suspend(coro::coroutine_handle<> h) const noexcept { state_->waiter = h; }
    T await_resume() const { return std::move(*state_->value); }

private:
    std::shared_ptr<State> state_;
};

namespace detail {
template <class T>
Detached fill_from(Task<T> task, Completion<T> done) {
    done.set(co_await std::move(task));
}
}  // namespace detail

// start: run a task now and hand back the cell its result will land in.
template <class T>
Completion<T> start(Task<T> task) {
    Completion<T> done;
    detail::fill_from(std::move(task), done);
    return done;
}

// first_of: whichever of the two tasks finishes first; the other keeps running and its
// result is ignored (nothing here can cancel it).
template <class T>
Task<T> first_of(Task<T> a, Task<T> b) {
    Completion<T> done;
    detail::fill_from(std::move(a), done);
    if (!done.is_set()) detail::fill_from(std::move(b), done);
    co_return co_await done;
}

}  // namespace quillmark_ui::infrastructure::task

namespace quillmark_ui::infrastructure {
using task::Task;
}  // namespace quillmark_ui::infrastructure
