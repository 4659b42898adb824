// task: `Task<T>`, a lazy coroutine that starts when awaited, and `spawn_local`, which
// starts a task on the event loop later, never inline.
// Invariant: a task's frame is destroyed exactly once, by its owner (the Task object, or
// the spawn machinery once it has finished or been dropped); dropping a suspended task
// is safe because every awaiter cancels its own pending wake-up when destroyed.
// A task runs under the owner it was started with: between a resumption and the next
// suspension that owner is current (untracked), so contexts and owned timers work in it.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "toolkit/async/coro.hpp"
#include "toolkit/async/event_loop.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/owner.hpp"

namespace toolkit::async {

template <class T>
class Task;

namespace detail {

// No symmetric transfer: WebAssembly without the tail-call feature cannot compile the
// handle-returning form. A task that finishes while its awaiter is still starting it
// (`starting`) leaves the awaiter to carry on; one that finishes later resumes it.
// resume_out_of_line: resumes `h` through a call the optimiser cannot see into; a plain
// resume at the end of await_suspend becomes a mandatory tail call that this WebAssembly
// target cannot emit.
void resume_out_of_line(coro::coroutine_handle<> h);

// OwnerCarrier: the owner a coroutine runs under, made current while it runs and put back
// when it suspends. The pairing tolerates awaits that do not suspend.
struct OwnerCarrier {
    std::shared_ptr<reactive::Owner> owner;
    reactive::detail::Current saved;
    bool inside = false;
    void enter() {
        if (inside) return;
        inside = true;
        saved = reactive::detail::exchange_current({owner.get(), nullptr});
    }
    void leave() {
        // The analyzer does not model a coroutine frame's promise construction.
        if (!inside) return;  // NOLINT(clang-analyzer-core.uninitialized.Branch)
        inside = false;
        reactive::detail::exchange_current(saved);
    }
};

// inherit_owner: what a coroutine started by `waiting` runs under: the waiter's owner, or
// (for a foreign coroutine type) whatever is current.
template <class P>
std::shared_ptr<reactive::Owner> inherit_owner(coro::coroutine_handle<P> waiting) {
    if constexpr (std::is_base_of_v<OwnerCarrier, P>) {
        return waiting.promise().owner;
    } else {
        reactive::Owner* o = reactive::current_owner();
        return o ? o->weak_from_this().lock() : nullptr;
    }
}

// CarriedAwaiter: any awaiter, with the carrier left before suspending and entered on
// resumption.
template <class A>
struct CarriedAwaiter {
    A inner;
    OwnerCarrier* carrier;
    bool await_ready() { return inner.await_ready(); }
    template <class H>
    auto await_suspend(H h) {
        carrier->leave();
        return inner.await_suspend(h);
    }
    decltype(auto) await_resume() {
        carrier->enter();
        return inner.await_resume();
    }
};

template <class A>
concept HasMemberCoAwait = requires(A&& a) {
    std::forward<A>(a).operator co_await();
};

struct EnterAwaiter {
    OwnerCarrier* carrier;
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept { carrier->enter(); }
};

// CarryingPromise: the promise part that routes every co_await through a CarriedAwaiter.
struct CarryingPromise : OwnerCarrier {
    EnterAwaiter initial_suspend() noexcept { return {this}; }
    template <class A>
    auto await_transform(A&& a) {
        if constexpr (HasMemberCoAwait<A>) {
            using Inner = decltype(std::forward<A>(a).operator co_await());
            return CarriedAwaiter<Inner>{std::forward<A>(a).operator co_await(), this};
        } else {
            // The operand lives until the end of the co_await expression.
            return CarriedAwaiter<std::remove_reference_t<A>&>{a, this};
        }
    }
};

struct PromiseBase;

// FinalAwaiter: one compiled end for every task. Out of line and not a template on purpose:
// the optimiser turns a last call sharing the frame's own signature (what a template over a
// file-local type becomes) into a mandatory tail call this WebAssembly target cannot emit.
struct FinalAwaiter {
    PromiseBase* promise;
    bool await_ready() noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) noexcept;
    void await_resume() noexcept {}
};

struct PromiseBase : CarryingPromise {
    coro::coroutine_handle<> continuation;
    bool starting = false;
    FinalAwaiter final_suspend() noexcept { return {this}; }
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

namespace detail {
// TaskAwaiter: awaiting a task starts it inline, under the awaiting coroutine's owner.
template <class T>
struct TaskAwaiter {
    coro::coroutine_handle<Promise<T>> h;
    bool await_ready() noexcept { return !h || h.done(); }
    template <class P>
    bool await_suspend(coro::coroutine_handle<P> waiting) noexcept {
        h.promise().owner = inherit_owner(waiting);
        h.promise().continuation = waiting;
        h.promise().starting = true;
        h.resume();
        h.promise().starting = false;
        return !h.done();  // finished already: go on without suspending
    }
    T await_resume() { return h.promise().take(); }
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

    auto operator co_await() && noexcept { return detail::TaskAwaiter<T>{h_}; }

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

// Driver: the frame that owns a spawned callable and awaits its task; it frees itself
// when it finishes, and with it the callable and the task's owner.
struct Driver {
    struct promise_type : CarryingPromise {
        std::shared_ptr<SpawnState> state;
        Driver get_return_object() noexcept {
            return Driver{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_never final_suspend() noexcept {
            leave();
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

template <class R>
inline constexpr bool is_task = false;
template <class T>
inline constexpr bool is_task<Task<T>> = true;

// The callable is a parameter, so it lives in this frame for the task's whole life: a
// capturing coroutine lambda keeps its captures.
template <class F>
Driver drive(F fn) {
    auto task = fn();
    co_await std::move(task);
}

// drive_erased: the driver of every callable answering Task<void>, compiled once instead of
// once per callable (a spawned lambda would otherwise cost a coroutine of its own here).
Driver drive_erased(toolkit::Fn<Task<void>()> fn);

std::shared_ptr<SpawnState> spawn_state(Driver driver);
void drop_spawned(const std::shared_ptr<SpawnState>& state);

template <class F>
std::shared_ptr<SpawnState> spawn_callable(F fn) {
    static_assert(is_task<std::invoke_result_t<F&>>, "spawn: the callable must answer a Task");
    Driver driver = [&] {
        if constexpr (std::is_same_v<std::invoke_result_t<F&>, Task<void>>)
            return drive_erased(toolkit::Fn<Task<void>()>(std::move(fn)));
        else
            return drive(std::move(fn));
    }();
    // The view's contexts are copied: a task that outlives its view still finds them.
    driver.h.promise().owner = reactive::capture_contexts();
    return spawn_state(driver);
}

}  // namespace detail

// spawn_local: calls `fn` (a callable answering a Task, typically a coroutine lambda with
// its captures) on the event loop after the current job, and keeps `fn` alive until its
// task ends. The task runs to its end whatever happens to the view that started it, and
// sees the contexts that were visible where it was spawned.
template <class F>
requires std::is_invocable_v<F&>
void spawn_local(F fn) {
    detail::spawn_callable(std::move(fn));
}

// spawn_scoped: like spawn_local, but the task belongs to the current owner: when the
// owner is disposed, the task is dropped at its next suspension and never resumes.
template <class F>
requires std::is_invocable_v<F&>
void spawn_scoped(F fn) {
    auto state = detail::spawn_callable(std::move(fn));
    reactive::on_cleanup([state] { detail::drop_spawned(state); });
}

// ready: a task that answers `value` without waiting (a branch with nothing to ask).
template <class T>
Task<T> ready(T value) {
    co_return value;
}

// A ready-made Task would leave its coroutine lambda's captures behind: pass the callable.
template <class T>
void spawn_local(Task<T> task) = delete;
template <class T>
void spawn_scoped(Task<T> task) = delete;

}  // namespace toolkit::async
