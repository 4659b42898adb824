// Held<T>: an answer a fake keeps back until the test gives it (`set`). A view may drop the
// task waiting on it (a resource whose key moved on): the waiter then leaves, and a later
// `set` resumes nothing.
#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace fakes {

template <class T>
class Held {
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };

public:
    Held() : s_(std::make_shared<State>()) {}

    // set: the first value resumes the waiter; later values are dropped.
    void set(T v) const {
        if (s_->value) return;
        s_->value.emplace(std::move(v));
        if (auto w = std::exchange(s_->waiter, {})) w.resume();
    }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> s) : s_(std::move(s)) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter() {
            if (s_->waiter == me_) s_->waiter = {};
        }
        bool await_ready() const noexcept { return s_->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) noexcept { s_->waiter = me_ = h; }
        T await_resume() { return std::move(*s_->value); }

    private:
        std::shared_ptr<State> s_;
        std::coroutine_handle<> me_;
    };
    Awaiter operator co_await() const { return Awaiter(s_); }

private:
    std::shared_ptr<State> s_;
};

}  // namespace fakes
