// resource: the one way a view reads async data. `resource(key, fetch)` fetches for the key
// the view asks now (a customer id, a day, a search text) and holds loading / value / error;
// `refetch()` asks again for the same key.
// Invariant: only the answer for the current key is kept: a fetch for a key that changed
// meanwhile is dropped (and stops at its next wait), as is every fetch once the view that
// made the resource has gone. A new key drops the value of the old one; a refetch keeps it,
// and so does its failure (beside the error), so a screen keeps what it showed while it
// tells that the reload failed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "toolkit/async/action.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"
#include "toolkit/reactive/signal.hpp"

namespace toolkit::async {

namespace detail {
// ResourceCore: a resource's cells and the coroutine that settles a fetch; made once per
// answer type, whatever the key.
template <class R>
struct ResourceCore {
    using Value = typename ExpectedParts<R>::Value;
    using Error = typename ExpectedParts<R>::Error;
    reactive::Signal<bool> loading{false};
    reactive::Signal<std::optional<Value>> value{std::nullopt};
    reactive::Signal<std::optional<Error>> error{std::nullopt};
    std::uint64_t generation = 0;

    // settle: runs `start`'s task, owned by the current owner, and keeps its answer unless
    // a later fetch (`generation`) has begun meanwhile.
    static void settle(std::shared_ptr<ResourceCore> s, std::uint64_t generation,
                       toolkit::Fn<Task<R>()> start) {
        spawn_scoped([s = std::move(s), generation, start = std::move(start)]() -> Task<> {
            auto fetching = start();
            R r = co_await std::move(fetching);
            if (s->generation != generation) co_return;
            reactive::batch([&] {
                if (r) {
                    s->value.set(std::move(*r));
                    s->error.set(std::nullopt);
                } else {
                    s->error.set(std::move(r).error());
                }
                s->loading.set(false);
            });
        });
    }
};
}  // namespace detail

template <class K, class R>
requires detail::IsExpected<R>
class Resource {
public:
    using Value = typename detail::ExpectedParts<R>::Value;
    using Error = typename detail::ExpectedParts<R>::Error;
    static_assert(!std::is_void_v<Value>, "resource: the fetch must answer a value");

    // loading: a fetch for the current key is under way (tracked).
    bool loading() const { return s_->loading.get(); }
    // value: the last answer's value (kept through a reload and a failed one).
    std::optional<Value> value() const { return s_->value.get(); }
    template <class F>
    decltype(auto) with_value(F&& fn) const {
        return s_->value.with(std::forward<F>(fn));
    }
    // error: the last fetch's failure; cleared by a success.
    std::optional<Error> error() const { return s_->error.get(); }
    // refetch: asks again for the current key.
    void refetch() const { s_->asks.set(s_->asks.get_untracked() + 1); }
    // set_value: what a view knows to be the value now (after its own write), without a
    // fetch; a fetch under way still replaces it when it answers.
    void set_value(Value v) const { s_->value.set(std::move(v)); }

    struct State : detail::ResourceCore<R> {
        toolkit::Fn<Task<R>(K)> fetch;
        reactive::Signal<std::uint64_t> asks{0};
    };
    explicit Resource(std::shared_ptr<State> s) : s_(std::move(s)) {}

    // start: fetches for each key `current` answers; made once per key and answer type, not
    // per resource a view writes.
    static void start(const std::shared_ptr<State>& s, reactive::Memo<K> current) {
        // Each run owns the fetch it starts: a new key or a refetch re-runs the effect, which
        // drops the fetch of the run before; the view's going drops the last one.
        auto last_key = std::make_shared<std::optional<K>>();
        reactive::create_effect([s, current, last_key] {
            K k = current.get();
            (void)s->asks.get();
            const std::uint64_t generation = ++s->generation;
            const bool new_key = !*last_key || !(**last_key == k);
            *last_key = k;
            reactive::untrack([&] {
                reactive::batch([&] {
                    if (new_key && s->value.get_untracked()) s->value.set(std::nullopt);
                    s->loading.set(true);
                });
            });
            detail::ResourceCore<R>::settle(s, generation, [s, k = std::move(k)] { return s->fetch(k); });
        });
    }

private:
    std::shared_ptr<State> s_;
};

// resource: a Resource whose key is what `key` answers (tracked; a new key, by ==, starts a
// fetch) and whose answer is what `fetch(key)` answers. Owned by the current view.
template <class KeyFn, class FetchFn>
auto resource(KeyFn key, FetchFn fetch) {
    using K = std::decay_t<std::invoke_result_t<KeyFn&>>;
    using R = typename detail::TaskValue<std::decay_t<std::invoke_result_t<FetchFn&, K>>>::type;
    using Res = Resource<K, R>;
    auto s = std::make_shared<typename Res::State>();
    s->fetch = std::move(fetch);
    auto current = reactive::create_memo(std::move(key));
    Res::start(s, std::move(current));
    return Res(std::move(s));
}

}  // namespace toolkit::async
