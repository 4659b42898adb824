// task: the small awaitable the infrastructure layer is written against until the
// toolkit's async module is merged; then `Task` becomes an alias of the toolkit's.
//
// Task<T> is lazy: nothing runs until it is awaited or started, so a request or a
// command is sent only when its caller awaits it. Completion<T> is a one-shot cell that
// a callback (a JS promise, a fake transport, a timer) fills to resume its awaiter; the
// first value wins and later ones are ignored, which is what a race with a timer needs.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#if __has_include(<coroutine>)
#include <coroutine>
namespace quillmark_ui::infrastructure::task::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace quillmark_ui::infrastructure::task::coro
#else
#include <experimental/coroutine>
namespace quillmark_ui::infrastructure::task::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace quillmark_ui::infrastructure::task::coro
#endif

namespace quillmark_ui::infrastructure::task {

namespace detail {

struct PromiseBase {
    coro::coroutine_handle<> continuation;

    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> h) noexcept {
            if (auto c = h.promise().continuation) return c;
            return coro::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { std::terminate(); }
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::PromiseBase {
        std::optional<T> value;
        Task get_return_object() {
            return Task(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        template <class U>
        void return_value(U&& v) {
            value.emplace(std::forward<U>(v));
        }
    };

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    bool await_ready() const noexcept { return false; }
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    T await_resume() { return std::move(*handle_.promise().value); }

private:
    explicit Task(coro::coroutine_handle<promise_type> h) : handle_(h) {}
    coro::coroutine_handle<promise_type> handle_;
};

template <>
class [[nodiscard]] Task<void> {
public:
    struct promise_type : detail::PromiseBase {
        Task get_return_object() {
            return Task(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        void return_void() {}
    };

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    bool await_ready() const noexcept { return false; }
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    void await_resume() {}

private:
    explicit Task(coro::coroutine_handle<promise_type> h) : handle_(h) {}
    coro::coroutine_handle<promise_type> handle_;
};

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
inline Detached run_void(Task<void> task) { co_await std::move(task); }
}  // namespace detail

// spawn: start a task without awaiting it (its result, if any, is dropped).
inline void spawn(Task<void> task) { detail::run_void(std::move(task)); }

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
