// task: `Task<T>`, a lazy coroutine that starts when awaited, and `spawn_local`, which
// starts a task on the event loop later, never inline.
// Invariant: a task's frame is destroyed exactly once, by its owner (the Task object, or
// the spawn machinery once it has finished or been dropped); dropping a suspended task
// is safe because every awaiter cancels its own pending wake-up when destroyed.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "toolkit/async/coro.hpp"
#include "toolkit/async/event_loop.hpp"
#include "toolkit/reactive/owner.hpp"

namespace toolkit::async {

template <class T>
class Task;

namespace detail {

struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> h) noexcept {
        if (auto next = h.promise().continuation) return next;
        return coro::noop_coroutine();
    }
    void await_resume() noexcept {}
};

struct PromiseBase {
    coro::coroutine_handle<> continuation;
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    // Errors are values here; an exception escaping a task is a programming error.
    void unhandled_exception() noexcept { std::terminate(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    T take() { return std::move(*value); }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() {}
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return h_ && h_.done(); }

    auto operator co_await() && noexcept {
        struct Awaiter {
            Handle h;
            bool await_ready() noexcept { return !h || h.done(); }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> waiting) noexcept {
                h.promise().continuation = waiting;
                return h;
            }
            T await_resume() { return h.promise().take(); }
        };
        return Awaiter{h_};
    }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(coro::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(coro::coroutine_handle<Promise<void>>::from_promise(*this));
}

// SpawnState: one spawned task; `driver` is its frame until it finishes or is dropped.
struct SpawnState {
    coro::coroutine_handle<> driver;
    bool started = false;
    bool finished = false;
};

// Driver: the frame that awaits a spawned task; it frees itself when it finishes.
struct Driver {
    struct promise_type {
        std::shared_ptr<SpawnState> state;
        Driver get_return_object() noexcept {
            return Driver{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_never final_suspend() noexcept {
            if (state) {
                state->finished = true;
                state->driver = {};
            }
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    coro::coroutine_handle<promise_type> h;
};

template <class T>
Driver drive(Task<T> task) {
    co_await std::move(task);
}

std::shared_ptr<SpawnState> spawn_state(Driver driver);
void drop_spawned(const std::shared_ptr<SpawnState>& state);

}  // namespace detail

// spawn_local: runs `task` on the event loop, starting after the current job. The task
// runs to its end whatever happens to the view that started it.
template <class T>
void spawn_local(Task<T> task) {
    detail::spawn_state(detail::drive(std::move(task)));
}

// spawn_scoped: like spawn_local, but the task belongs to the current owner: when the
// owner is disposed, the task is dropped at its next suspension and never resumes.
template <class T>
void spawn_scoped(Task<T> task) {
    auto state = detail::spawn_state(detail::drive(std::move(task)));
    reactive::on_cleanup([state] { detail::drop_spawned(state); });
}

}  // namespace toolkit::async
