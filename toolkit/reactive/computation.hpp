// computation: re-runnable reactive functions (effects, derived values, bindings) and the
// subscription bookkeeping between them and the cells they read.
// Invariant: a computation is subscribed exactly to the sources read during its latest
// run; re-running first disposes what the previous run created.
// Updates are glitch-free: a notification first marks what it reaches (direct readers
// dirty, readers of derived values to be checked), then the marked computations run, each
// after the derived values it reads are brought up to date and after the computations
// that own it. So a computation never sees old and new values mixed, runs once per
// change, and content that a re-run of its owner removes never runs for the change.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/fn.hpp"
#include "toolkit/reactive/owner.hpp"

namespace toolkit::reactive {

class Source;
class Computation;
void queue_effect(const std::shared_ptr<Computation>& c);
void flush_effects();

// Computation: an owner whose function re-runs when a source it read notifies.
class Computation : public Owner {
public:
    // Pure computations (derived values, view bindings) re-run synchronously on notify;
    // effects are queued and run when the current batch ends.
    enum class Kind { Pure, Effect };

    // Clean: up to date; Check: a derived value it reads may have changed; Dirty: a cell it
    // reads changed.
    enum class State : unsigned char { Clean, Check, Dirty };

    Computation(Owner* parent, Kind kind, toolkit::Fn<void()> fn);
    ~Computation() override;
    Computation* as_computation() override { return this; }

    void run();
    // update: brings the computation up to date: re-runs it if what it read changed.
    void update();
    Kind kind() const { return kind_; }
    State state() const { return state_; }

    void track(const std::shared_ptr<Source>& source);
    // set_output: the source a derived value notifies, so marks travel through it.
    void set_output(const std::shared_ptr<Source>& output);

    // live_count: computations alive now (for tests that a view creates none).
    static std::size_t live_count();

private:
    void on_dispose() override { unsubscribe_all(); }
    void unsubscribe_all();
    void mark(State s);
    Kind kind_;
    State state_ = State::Dirty;
    toolkit::Fn<void()> fn_;
    std::weak_ptr<Source> output_;
    struct Subscription {
        std::weak_ptr<Source> source;
        Source* raw;
        std::size_t slot;  // this computation's place in the source's list
    };
    std::vector<Subscription> sources_;
    bool queued_ = false;
    friend class Source;
    friend void flush_effects();
    friend void queue_effect(const std::shared_ptr<Computation>& c);
};

// Source: the subscriber list of one cell.
// Removal leaves a hole that later compaction closes, so that a re-run (unsubscribe, then
// subscribe again) costs O(1) however many subscribers the source has.
class Source : public std::enable_shared_from_this<Source> {
public:
    void track();   // subscribes the current observer, if any
    void notify();  // notifies every subscriber, in subscription order
    std::size_t subscriber_count() const { return entries_.size() - holes_; }

private:
    friend class Computation;
    std::weak_ptr<Computation> producer_;  // the derived value behind this source, if any
    struct Entry {
        std::weak_ptr<Computation> computation;
        Computation* raw;  // null: a hole
    };
    std::size_t subscribe(Computation* c);
    void unsubscribe(Computation* c, std::size_t slot);
    void compact();
    std::vector<Entry> entries_;
    std::size_t holes_ = 0;
};

// Batch: while one is alive, queued effects wait; the outermost one flushes them.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

void queue_effect(const std::shared_ptr<Computation>& c);
void flush_effects();

// batch: runs `fn` with effects held until it returns.
template <class F>
void batch(F&& fn) {
    Batch b;
    std::forward<F>(fn)();
}

// create_effect: a side effect that re-runs when what it read changes. Its first run
// happens after the render (batch) that created it; outside any batch it runs at once.
void create_effect(toolkit::Fn<void()> fn);

// create_render_effect: like an effect, but runs at once and re-runs synchronously; used
// by view bindings so the markup is right before effects see it.
void create_render_effect(toolkit::Fn<void()> fn);

}  // namespace toolkit::reactive
