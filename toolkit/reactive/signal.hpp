// signal: the reactive cell. A tracked read (`get`, `with`) subscribes the running
// computation; an untracked read (`get_untracked`, `with_untracked`) does not.
// Invariant: `set` and `update` notify every subscriber, even when the value is unchanged;
// a Signal is a handle, and copies share one value.
#pragma once

#include <memory>
#include <utility>

#include "toolkit/reactive/computation.hpp"

namespace toolkit::reactive {

template <class T>
class Signal {
public:
    explicit Signal(T initial = T{}) : s_(std::make_shared<State>(std::move(initial))) {}

    T get() const {
        s_->source->track();
        return s_->value;
    }
    T get_untracked() const { return s_->value; }

    // with: reads by reference (tracked); `fn` must not keep the reference.
    template <class F>
    decltype(auto) with(F&& fn) const {
        s_->source->track();
        return std::forward<F>(fn)(std::as_const(s_->value));
    }
    template <class F>
    decltype(auto) with_untracked(F&& fn) const {
        return std::forward<F>(fn)(std::as_const(s_->value));
    }

    void set(T value) const {
        s_->value = std::move(value);
        notify();
    }
    // update: changes the value in place, then notifies.
    template <class F>
    void update(F&& fn) const {
        std::forward<F>(fn)(s_->value);
        notify();
    }

    std::size_t subscriber_count() const { return s_->source->subscriber_count(); }
    bool same_cell(const Signal& other) const { return s_ == other.s_; }

private:
    struct State {
        explicit State(T v) : value(std::move(v)), source(std::make_shared<Source>()) {}
        T value;
        std::shared_ptr<Source> source;
    };
    void notify() const {
        Batch batch;
        s_->source->notify();
    }
    std::shared_ptr<State> s_;
};

// ReadSignal: a read-only view of a cell (what a list row is given of its item, what a
// store hands its readers).
template <class T>
class ReadSignal {
public:
    explicit ReadSignal(Signal<T> cell) : cell_(std::move(cell)) {}
    T get() const { return cell_.get(); }
    T get_untracked() const { return cell_.get_untracked(); }
    template <class F>
    decltype(auto) with(F&& fn) const {
        return cell_.with(std::forward<F>(fn));
    }
    template <class F>
    decltype(auto) with_untracked(F&& fn) const {
        return cell_.with_untracked(std::forward<F>(fn));
    }
    bool same_cell(const ReadSignal& other) const { return cell_.same_cell(other.cell_); }

private:
    Signal<T> cell_;
};

// create_signal: a new cell holding `initial`.
template <class T>
Signal<T> create_signal(T initial) {
    return Signal<T>(std::move(initial));
}

}  // namespace toolkit::reactive
