// action: the one way a view runs async work that writes. `action(fn)` wraps a callable
// answering a Task; `run(args...)` starts it unless a run is pending, and the view reads
// `pending()`, `result()` and, for a `tl::expected` result, `value()` and `error()`.
// `action(fn, then)` also calls `then(result)` after each run, while the view lives: where
// a view goes on after the work (closes its dialog, reloads its list).
// Invariant: the work always runs to its end (a writing service finishes even when its
// dialog is closed mid-request); only the late result is dropped once the view that
// created the action has gone.
#pragma once

#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include <tl/expected.hpp>

#include "toolkit/async/task.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"

namespace toolkit::async {

namespace detail {
template <class R>
struct ExpectedParts {};
// tl::expected and the types built on it (the project's Result).
template <class R>
requires requires {
    typename R::value_type;
    typename R::error_type;
    typename R::unexpected_type;
}
struct ExpectedParts<R> {
    using Value = typename R::value_type;
    using Error = typename R::error_type;
};
template <class R>
concept IsExpected = requires {
    typename ExpectedParts<R>::Error;
};
// A concept, not an inline conjunction: clang 14 looks at the value type of a result that is
// no `tl::expected` unless the check stops at `IsExpected` first.
template <class R>
concept HasExpectedValue = IsExpected<R> && !std::is_void_v<typename ExpectedParts<R>::Value>;

template <class R>
struct TaskValue;
template <class T>
struct TaskValue<Task<T>> {
    using type = T;
};

template <class F>
struct CallSignature : CallSignature<decltype(&F::operator())> {};
template <class C, class R, class... A>
struct CallSignature<R (C::*)(A...) const> {
    using Result = R;
    using Fn = toolkit::Fn<R(A...)>;
};
template <class C, class R, class... A>
struct CallSignature<R (C::*)(A...)> {
    using Result = R;
    using Fn = toolkit::Fn<R(A...)>;
};
template <class R, class... A>
struct CallSignature<R (*)(A...)> {
    using Result = R;
    using Fn = toolkit::Fn<R(A...)>;
};

// view_alive: a flag that falls when the current view is disposed; out of line, so each
// action a view makes does not bring its own cleanup.
std::shared_ptr<bool> view_alive();
}  // namespace detail

namespace detail {
// ActionCore: what an action's runs share apart from its arguments: made once per result
// type, so the coroutine that settles a run is not made again for every argument list.
template <class R>
struct ActionCore {
    toolkit::Fn<void(const R&)> then;
    reactive::Signal<bool> pending{false};
    reactive::Signal<std::optional<R>> result{std::nullopt};

    // settle: on the event loop after the current job, runs `start`'s task to its end and
    // keeps its result, unless the view has gone by then.
    static void settle(std::shared_ptr<ActionCore> s, std::shared_ptr<bool> alive,
                       toolkit::Fn<Task<R>()> start) {
        spawn_local([s = std::move(s), alive = std::move(alive), start = std::move(start)]() -> Task<> {
            auto work = start();
            R r = co_await std::move(work);
            if (!*alive) co_return;  // the view has gone: nobody is left to show it
            reactive::batch([&] {
                s->result.set(std::move(r));
                s->pending.set(false);
                // After `pending` falls, so that `then` may start the next run.
                if (s->then) s->result.with_untracked([&](const std::optional<R>& got) { s->then(*got); });
            });
        });
    }
};
}  // namespace detail

template <class R, class... Args>
class Action {
public:
    using Fn = toolkit::Fn<Task<R>(Args...)>;

    using Then = toolkit::Fn<void(const R&)>;

    Action(Fn fn, std::shared_ptr<bool> alive, Then then = {})
        : fn_(std::move(fn)), s_(std::make_shared<detail::ActionCore<R>>()), alive_(std::move(alive)) {
        s_->then = std::move(then);
    }

    // pending: whether a run is under way (tracked).
    bool pending() const { return s_->pending.get(); }
    // result: the last run's result; none before the first run ends and while one runs.
    std::optional<R> result() const { return s_->result.get(); }

    // value / error: the parts of a `tl::expected` result (tracked).
    auto value() const requires detail::HasExpectedValue<R> {
        using V = typename detail::ExpectedParts<R>::Value;
        return s_->result.with([](const std::optional<R>& r) -> std::optional<V> {
            if (r && r->has_value()) return **r;
            return std::nullopt;
        });
    }
    auto error() const requires detail::IsExpected<R> {
        using E = typename detail::ExpectedParts<R>::Error;
        return s_->result.with([](const std::optional<R>& r) -> std::optional<E> {
            if (r && !r->has_value()) return r->error();
            return std::nullopt;
        });
    }

    // run: starts the work with copies of `args`; ignored (answers false) while pending.
    bool run(std::decay_t<Args>... args) const {
        if (s_->pending.get_untracked()) return false;
        reactive::batch([&] {
            s_->result.set(std::nullopt);
            s_->pending.set(true);
        });
        detail::ActionCore<R>::settle(s_, alive_,
                                      [fn = fn_, args = std::make_tuple(std::move(args)...)]() mutable {
                                          return std::apply(fn, std::move(args));
                                      });
        return true;
    }

private:
    Fn fn_;
    std::shared_ptr<detail::ActionCore<R>> s_;
    std::shared_ptr<bool> alive_;
};

// action: an Action over `fn` (a lambda or function answering a Task), owned by the current
// view: when that view is disposed, results that arrive later are dropped, and `then` (when
// given) is not called.
template <class F>
auto action(F fn) {
    using Sig = detail::CallSignature<F>;
    using R = typename detail::TaskValue<typename Sig::Result>::type;
    static_assert(!std::is_void_v<R>, "action: the task must answer a value");
    auto alive = detail::view_alive();
    return [&]<class... A>(toolkit::Fn<Task<R>(A...)> f) {
        return Action<R, A...>(std::move(f), alive);
    }(typename Sig::Fn(std::move(fn)));
}
template <class F, class Then>
auto action(F fn, Then then) {
    using Sig = detail::CallSignature<F>;
    using R = typename detail::TaskValue<typename Sig::Result>::type;
    static_assert(!std::is_void_v<R>, "action: the task must answer a value");
    auto alive = detail::view_alive();
    return [&]<class... A>(toolkit::Fn<Task<R>(A...)> f) {
        return Action<R, A...>(std::move(f), alive, toolkit::Fn<void(const R&)>(std::move(then)));
    }(typename Sig::Fn(std::move(fn)));
}

}  // namespace toolkit::async
