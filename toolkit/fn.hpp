// fn: the toolkit's callable handle, used wherever a view keeps a handler, a binding or a
// service call. Copies share one callable (a reference count, not a clone), so a lambda
// costs two small functions (call and drop) instead of std::function's copy machinery;
// views hand thousands of lambdas around, and this is where their code size and compile
// time went.
//
// Invariant: single-threaded, as the front end is (the count is not atomic). A callable
// with state of its own (a `mutable` lambda) is shared by every copy, not duplicated.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace toolkit {

// empty_call: reports a call of an empty Fn, then stops the program.
[[noreturn]] inline void empty_call() {
    std::fputs("toolkit: call of an empty Fn\n", stderr);
    std::abort();
}

template <class Sig>
class Fn;

template <class R, class... A>
class Fn<R(A...)> {
    struct Box {
        R (*call)(Box*, A&&...);
        void (*drop)(Box*);
        std::size_t refs;
    };
    template <class F>
    struct Held : Box {
        F f;
        explicit Held(F&& fn) : Box{&Held::invoke, &Held::destroy, 1}, f(std::move(fn)) {}
        explicit Held(const F& fn) : Box{&Held::invoke, &Held::destroy, 1}, f(fn) {}
        static R invoke(Box* b, A&&... a) {
            if constexpr (std::is_void_v<R>)
                static_cast<Held*>(b)->f(std::forward<A>(a)...);
            else
                return static_cast<Held*>(b)->f(std::forward<A>(a)...);
        }
        static void destroy(Box* b) { delete static_cast<Held*>(b); }
    };

    template <class F>
    static bool is_null(const F& f) {
        // A function given by name binds as a reference, which is never null.
        if constexpr (std::is_function_v<F>)
            return false;
        else if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>)
            return f == nullptr;
        else if constexpr (requires { f == nullptr; })
            return f == nullptr;
        else
            return false;
    }

public:
    Fn() noexcept = default;
    Fn(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Fn> && std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
        Fn(F&& f) {  // NOLINT(google-explicit-constructor)
        using D = std::decay_t<F>;
        if (is_null(f)) return;
        box_ = new Held<D>(std::forward<F>(f));
    }
    Fn(const Fn& o) noexcept : box_(o.box_) {
        if (box_) ++box_->refs;
    }
    Fn(Fn&& o) noexcept : box_(std::exchange(o.box_, nullptr)) {}
    Fn& operator=(const Fn& o) noexcept {
        Fn(o).swap(*this);
        return *this;
    }
    Fn& operator=(Fn&& o) noexcept {
        Fn(std::move(o)).swap(*this);
        return *this;
    }
    Fn& operator=(std::nullptr_t) noexcept {
        Fn().swap(*this);
        return *this;
    }
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Fn> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, A...>) Fn&
    operator=(F&& f) {
        Fn(std::forward<F>(f)).swap(*this);
        return *this;
    }
    ~Fn() {
        if (box_ && --box_->refs == 0) box_->drop(box_);
    }

    void swap(Fn& o) noexcept { std::swap(box_, o.box_); }
    // Calling an empty Fn is a programming error, as with std::function.
    R operator()(A... a) const {
        if (!box_) [[unlikely]]
            empty_call();
        return box_->call(box_, std::forward<A>(a)...);
    }
    explicit operator bool() const noexcept { return box_ != nullptr; }
    friend bool operator==(const Fn& f, std::nullptr_t) noexcept { return f.box_ == nullptr; }

private:
    Box* box_ = nullptr;
};

}  // namespace toolkit
