// owner: the owner tree. Every computation, listener, timer and context value belongs to
// the owner that was current when it was created; disposing an owner disposes its
// children first (newest first), then runs its own cleanups (newest first).
// Invariant: the current owner and the current observer are the only global state, and
// both are always restored by an RAII guard.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "toolkit/fn.hpp"

namespace toolkit::reactive {

class Computation;

// ContextKey: one address per provided type, the key contexts are found by.
using ContextKey = const void*;
template <class T>
struct ContextKeyOf {
    static constexpr char id = 0;
};
template <class T>
ContextKey context_key() {
    return &ContextKeyOf<T>::id;
}

// Owner: a node of the owner tree. Destruction disposes it.
class Owner : public std::enable_shared_from_this<Owner> {
public:
    explicit Owner(Owner* parent = nullptr) : parent_(parent) {}
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    virtual ~Owner();

    // dispose: children first (newest first), then own cleanups (newest first); final.
    void dispose();
    bool disposed() const { return disposed_; }

    Owner* parent() const { return parent_; }
    // as_computation: this owner as a computation, or null.
    virtual Computation* as_computation() { return nullptr; }
    void add_child(std::shared_ptr<Owner> child) { children_.push_back(std::move(child)); }
    void remove_child(const Owner* child);
    void add_cleanup(toolkit::Fn<void()> fn) { cleanups_.push_back(std::move(fn)); }

    // set_context / find_context: values keyed by their type (find answers this owner's
    // own value or null; the caller walks to the root).
    void set_context(ContextKey key, std::shared_ptr<const void> value);
    const void* find_context(ContextKey key) const;
    friend std::shared_ptr<Owner> capture_contexts();

protected:
    // dispose_contents: what dispose does, without marking the owner disposed.
    void dispose_contents();
    virtual void on_dispose() {}
    bool disposed_ = false;

private:
    Owner* parent_;
    std::vector<std::shared_ptr<Owner>> children_;
    std::vector<toolkit::Fn<void()>> cleanups_;
    std::vector<std::pair<ContextKey, std::shared_ptr<const void>>> contexts_;
};

// current_owner / current_observer: who owns what is created now, and who subscribes to
// what is read now (null outside any computation).
Owner* current_owner();
Computation* current_observer();

// OwnerScope: makes `owner` current (and the observer `observer`) for its lifetime.
class OwnerScope {
public:
    OwnerScope(Owner* owner, Computation* observer);
    ~OwnerScope();
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    Owner* saved_owner_;
    Computation* saved_observer_;
};

// Root: a detached owner tree, disposed when the Root is destroyed or dispose() is called.
class Root {
public:
    Root() : owner_(std::make_shared<Owner>(nullptr)) {}
    Owner* owner() const { return owner_.get(); }
    void dispose() { owner_->dispose(); }

private:
    std::shared_ptr<Owner> owner_;
};

// capture_contexts: a detached owner holding every context visible from the current owner
// (the nearest provider of each type wins). Spawned tasks run under one, so they find what
// the view provided even after the view has gone.
std::shared_ptr<Owner> capture_contexts();

namespace detail {
// Current: the current owner and observer; exchange_current swaps them for code that
// cannot use a scope guard (a task switches them at each suspension and resumption).
struct Current {
    Owner* owner = nullptr;
    Computation* observer = nullptr;
};
Current exchange_current(Current next);
}  // namespace detail

// create_root: runs `fn` under a fresh root owner (untracked) and returns the root; the
// effects created inside run once `fn` has returned.
Root create_root(const toolkit::Fn<void()>& fn);

// on_cleanup: runs `fn` when the current owner is disposed or its computation re-runs.
// Outside any owner the function is never run.
void on_cleanup(toolkit::Fn<void()> fn);

// untrack: runs `fn` without subscribing the current computation to what it reads.
template <class F>
decltype(auto) untrack(F&& fn) {
    OwnerScope scope(current_owner(), nullptr);
    return std::forward<F>(fn)();
}

}  // namespace toolkit::reactive
