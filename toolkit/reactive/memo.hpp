// memo: derived values computed from cells. `create_memo` gates on equality (readers are
// notified only when the computed value differs); `create_derived` notifies its readers
// after every re-computation, like a cell that is set.
// Invariant: the value is computed eagerly, once at creation and once per change of what it
// reads; a read while a change is being propagated first brings it up to date.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"

namespace toolkit::reactive {

template <class T>
class Memo {
public:
    T get() const {
        refresh();
        s_->source->track();
        return *s_->value;
    }
    T get_untracked() const {
        refresh();
        return *s_->value;
    }
    template <class F>
    decltype(auto) with(F&& fn) const {
        refresh();
        s_->source->track();
        return std::forward<F>(fn)(std::as_const(*s_->value));
    }

    template <class U>
    friend Memo<U> make_memo(toolkit::Fn<U()> fn, toolkit::Fn<bool(const U&, const U&)> equal);

private:
    void refresh() const { s_->computation->update(); }
    struct State {
        std::optional<T> value;
        std::shared_ptr<Source> source = std::make_shared<Source>();
        std::shared_ptr<Computation> computation;
    };
    std::shared_ptr<State> s_;
};

namespace detail {
// pure_computation: a derived value's computation, owned by the current owner and
// notifying `output`; made out of line, as every memo a view writes needs one.
std::shared_ptr<Computation> pure_computation(toolkit::Fn<void()> fn, const std::shared_ptr<Source>& output);
template <class T>
bool equal_values(const T& a, const T& b) {
    return a == b;
}
}  // namespace detail

// make_memo: the common form; `equal` empty means "always notify". Made once per value
// type: the function comes type-erased.
template <class T>
Memo<T> make_memo(toolkit::Fn<T()> fn, toolkit::Fn<bool(const T&, const T&)> equal) {
    Memo<T> memo;
    memo.s_ = std::make_shared<typename Memo<T>::State>();
    std::weak_ptr<typename Memo<T>::State> weak = memo.s_;
    auto c = detail::pure_computation(
        [weak, fn = std::move(fn), equal = std::move(equal)]() {
            auto s = weak.lock();
            if (!s) return;
            T next = fn();
            bool first = !s->value.has_value();
            if (!first && equal && equal(*s->value, next)) return;
            s->value = std::move(next);
            if (!first) s->source->notify();
        },
        memo.s_->source);
    memo.s_->computation = c;
    c->run();
    return memo;
}

// create_memo: derived value with an equality gate (operator==).
template <class F, class T = std::decay_t<std::invoke_result_t<F>>>
Memo<T> create_memo(F fn) {
    return make_memo<T>(toolkit::Fn<T()>(std::move(fn)), &detail::equal_values<T>);
}

// create_derived: derived value without a gate: every re-computation notifies.
template <class F, class T = std::decay_t<std::invoke_result_t<F>>>
Memo<T> create_derived(F fn) {
    return make_memo<T>(toolkit::Fn<T()>(std::move(fn)), {});
}

}  // namespace toolkit::reactive
