// jobs: async work a view starts that must run to its end and may overlap itself (a print,
// a sign-out, a retry per card, a timer that clears a notice). `jobs(fn)` wraps a callable
// answering a Task; every `run(args...)` starts a run, even while others are under way, on
// the event loop after the current job (as `spawn_local` does); `pending()` counts the runs
// under way. `jobs(fn, then)` also calls `then(result)` (or `then()` for a void task) after
// each run, while the view lives.
// Invariant: the work always runs to its end, whatever happens to the view; once the view
// that created the jobs has gone, `then` is never called and `pending()` no longer moves.
// What the work itself writes (stores, cells that outlive the view) is written regardless.
#pragma once

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "toolkit/async/action.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"

namespace toolkit::async {

namespace detail {
template <class R>
struct JobsThen {
    using type = toolkit::Fn<void(const R&)>;
};
template <>
struct JobsThen<void> {
    using type = toolkit::Fn<void()>;
};
}  // namespace detail

template <class R, class... Args>
class Jobs {
public:
    using Fn = toolkit::Fn<Task<R>(Args...)>;
    using Then = typename detail::JobsThen<R>::type;

    Jobs(Fn fn, std::shared_ptr<bool> alive, Then then = {})
        : s_(std::make_shared<State>()), alive_(std::move(alive)) {
        s_->fn = std::move(fn);
        s_->then = std::move(then);
    }

    // pending: how many runs are under way (tracked).
    int pending() const { return s_->pending.get(); }

    // run: starts the work with copies of `args`, whatever else is under way.
    void run(std::decay_t<Args>... args) const {
        s_->pending.set(s_->pending.get_untracked() + 1);
        spawn_local([s = s_, alive = alive_, args = std::make_tuple(std::move(args)...)]() mutable -> Task<> {
            auto work = std::apply(s->fn, std::move(args));
            if constexpr (std::is_void_v<R>) {
                co_await std::move(work);
                if (!*alive) co_return;  // the view has gone: nobody is left to go on
                reactive::batch([&] {
                    s->pending.set(s->pending.get_untracked() - 1);
                    if (s->then) s->then();
                });
            } else {
                R r = co_await std::move(work);
                if (!*alive) co_return;
                reactive::batch([&] {
                    s->pending.set(s->pending.get_untracked() - 1);
                    if (s->then) s->then(r);
                });
            }
        });
    }

private:
    struct State {
        Fn fn;
        Then then;
        reactive::Signal<int> pending{0};
    };
    std::shared_ptr<State> s_;
    std::shared_ptr<bool> alive_;
};

// jobs: a Jobs over `fn` (a lambda or function answering a Task), owned by the current view.
template <class F>
auto jobs(F fn) {
    using Sig = detail::CallSignature<F>;
    using R = typename detail::TaskValue<typename Sig::Result>::type;
    return [&]<class... A>(toolkit::Fn<Task<R>(A...)> f) {
        return Jobs<R, A...>(std::move(f), detail::view_alive());
    }(typename Sig::Fn(std::move(fn)));
}
template <class F, class Then>
auto jobs(F fn, Then then) {
    using Sig = detail::CallSignature<F>;
    using R = typename detail::TaskValue<typename Sig::Result>::type;
    return [&]<class... A>(toolkit::Fn<Task<R>(A...)> f) {
        return Jobs<R, A...>(std::move(f), detail::view_alive(),
                             typename Jobs<R, A...>::Then(std::move(then)));
    }(typename Sig::Fn(std::move(fn)));
}

}  // namespace toolkit::async
