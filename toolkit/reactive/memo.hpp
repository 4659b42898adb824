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

    template <class U, class F>
    friend Memo<U> make_memo(F fn, toolkit::Fn<bool(const U&, const U&)> equal);

private:
    void refresh() const { s_->computation->update(); }
    struct State {
        std::optional<T> value;
        std::shared_ptr<Source> source = std::make_shared<Source>();
        std::shared_ptr<Computation> computation;
    };
    std::shared_ptr<State> s_;
};

// make_memo: the common form; `equal` empty means "always notify".
template <class T, class F>
Memo<T> make_memo(F fn, toolkit::Fn<bool(const T&, const T&)> equal) {
    Memo<T> memo;
    memo.s_ = std::make_shared<typename Memo<T>::State>();
    std::weak_ptr<typename Memo<T>::State> weak = memo.s_;
    auto c = std::make_shared<Computation>(current_owner(), Computation::Kind::Pure,
                                           [weak, fn = std::move(fn), equal = std::move(equal)]() {
                                               auto s = weak.lock();
                                               if (!s) return;
                                               T next = fn();
                                               bool first = !s->value.has_value();
                                               if (!first && equal && equal(*s->value, next)) return;
                                               s->value = std::move(next);
                                               if (!first) s->source->notify();
                                           });
    memo.s_->computation = c;
    c->set_output(memo.s_->source);
    // The owner holds the computation; the memo keeps it alive as long as it is read.
    if (Owner* owner = current_owner()) owner->add_child(c);
    c->run();
    return memo;
}

// create_memo: derived value with an equality gate (operator==).
template <class F, class T = std::decay_t<std::invoke_result_t<F>>>
Memo<T> create_memo(F fn) {
    return make_memo<T>(std::move(fn), [](const T& a, const T& b) { return a == b; });
}

// create_derived: derived value without a gate: every re-computation notifies.
template <class F, class T = std::decay_t<std::invoke_result_t<F>>>
Memo<T> create_derived(F fn) {
    return make_memo<T>(std::move(fn), {});
}

}  // namespace toolkit::reactive
