// runtime: the owner tree, subscriptions and the effect queue. Single-threaded by design:
// the front end runs on the page's one script thread.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/reactive/context.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/owner.hpp"

namespace toolkit::reactive {

namespace {
Owner* g_owner = nullptr;
Computation* g_observer = nullptr;
int g_batch_depth = 0;
bool g_flushing = false;
bool g_running_pure = false;
std::size_t g_live_computations = 0;
std::vector<std::weak_ptr<Computation>> g_effect_queue;
std::vector<std::weak_ptr<Computation>> g_pure_queue;
// Effects created outside any owner live for the whole program.
std::vector<std::shared_ptr<Computation>> g_unowned;

void adopt(const std::shared_ptr<Computation>& c) {
    if (Owner* owner = current_owner())
        owner->add_child(c);
    else
        g_unowned.push_back(c);
}
}  // namespace

Owner* current_owner() {
    return g_owner;
}
Computation* current_observer() {
    return g_observer;
}

OwnerScope::OwnerScope(Owner* owner, Computation* observer)
    : saved_owner_(g_owner), saved_observer_(g_observer) {
    g_owner = owner;
    g_observer = observer;
}
OwnerScope::~OwnerScope() {
    g_owner = saved_owner_;
    g_observer = saved_observer_;
}

Owner::~Owner() {
    if (!disposed_) {
        disposed_ = true;
        dispose_contents();
    }
}

void Owner::dispose() {
    if (disposed_) return;
    disposed_ = true;
    on_dispose();
    dispose_contents();
    // Something may still hold this owner (a task, a memo); its parent may soon be gone.
    parent_ = nullptr;
}

void Owner::dispose_contents() {
    // Take the lists first: a cleanup may create or dispose owners.
    auto children = std::move(children_);
    children_.clear();
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->dispose();
    auto cleanups = std::move(cleanups_);
    cleanups_.clear();
    for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it) (*it)();
    contexts_.clear();
}

void Owner::remove_child(const Owner* child) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it != children_.end()) children_.erase(it);
}

void Owner::set_context(ContextKey key, std::shared_ptr<const void> value) {
    for (auto& entry : contexts_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    contexts_.emplace_back(key, std::move(value));
}

const void* Owner::find_context(ContextKey key) const {
    for (const auto& entry : contexts_)
        if (entry.first == key) return entry.second.get();
    return nullptr;
}

std::shared_ptr<Owner> capture_contexts() {
    auto captured = std::make_shared<Owner>(nullptr);
    for (const Owner* o = current_owner(); o; o = o->parent())
        for (const auto& [key, value] : o->contexts_)
            if (!captured->find_context(key)) captured->contexts_.emplace_back(key, value);
    return captured;
}

namespace detail {
Current exchange_current(Current next) {
    Current previous{g_owner, g_observer};
    g_owner = next.owner;
    g_observer = next.observer;
    return previous;
}
}  // namespace detail

Root create_root(const toolkit::Fn<void()>& fn) {
    Root root;
    Batch batch;
    OwnerScope scope(root.owner(), nullptr);
    fn();
    return root;
}

void on_cleanup(toolkit::Fn<void()> fn) {
    if (Owner* owner = current_owner()) owner->add_cleanup(std::move(fn));
}

[[noreturn]] void context_missing(std::string_view type_name) {
    std::string text = "toolkit: context not provided: " + std::string(type_name) + "\n";
    std::fputs(text.c_str(), stderr);
    std::abort();
}

// --- computations -------------------------------------------------------------------

namespace {
// update_in_order: `c` after the marked computations that own it; an owner's re-run may
// dispose `c`, which then never runs. During the pure phase effects wait for theirs.
void update_in_order(const std::shared_ptr<Computation>& c) {
    if (c->disposed() || c->state() == Computation::State::Clean) return;
    std::vector<std::shared_ptr<Computation>> chain{c};
    for (Owner* o = c->parent(); o; o = o->parent()) {
        auto* pc = o->as_computation();
        if (!pc || pc->state() == Computation::State::Clean) continue;
        if (pc->kind() == Computation::Kind::Effect && c->kind() == Computation::Kind::Pure) continue;
        chain.push_back(std::static_pointer_cast<Computation>(pc->shared_from_this()));
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->update();
}

void run_pure_queue() {
    if (g_running_pure) return;
    g_running_pure = true;
    // The queue grows while it runs: what a run marks is appended and runs in this pass.
    for (std::size_t i = 0; i < g_pure_queue.size(); ++i) {
        auto c = g_pure_queue[i].lock();
        if (c) update_in_order(c);
    }
    g_pure_queue.clear();
    g_running_pure = false;
}
}  // namespace

Computation::Computation(Owner* parent, Kind kind, toolkit::Fn<void()> fn)
    : Owner(parent), kind_(kind), fn_(std::move(fn)) {
    ++g_live_computations;
}

Computation::~Computation() {
    unsubscribe_all();
    --g_live_computations;
}

std::size_t Computation::live_count() {
    return g_live_computations;
}

void Computation::set_output(const std::shared_ptr<Source>& output) {
    output_ = output;
    output->producer_ = std::static_pointer_cast<Computation>(shared_from_this());
}

void Computation::run() {
    if (disposed_) return;
    // Keep this computation (and its function) alive even if the run disposes it.
    auto self = shared_from_this();
    state_ = State::Clean;
    dispose_contents();
    unsubscribe_all();
    Batch batch;
    OwnerScope scope(this, this);
    fn_();
}

void Computation::update() {
    if (disposed_ || state_ == State::Clean) return;
    auto self = shared_from_this();
    // Derived values read last time first: a changed one marks this dirty, and its
    // notification then finds this computation not yet run.
    auto sources = sources_;
    for (const auto& s : sources) {
        auto src = s.source.lock();
        if (!src) continue;
        if (auto producer = src->producer_.lock()) producer->update();
        if (disposed_) return;
    }
    if (state_ == State::Check) {
        state_ = State::Clean;
        return;
    }
    run();
}

void Computation::mark(State s) {
    if (disposed_ || state_ >= s) return;
    const bool was_clean = state_ == State::Clean;
    state_ = s;
    if (!was_clean) return;  // already queued, and its readers already marked
    auto self = std::static_pointer_cast<Computation>(shared_from_this());
    if (kind_ == Kind::Pure)
        g_pure_queue.push_back(self);
    else
        queue_effect(self);
    if (auto out = output_.lock())
        for (const auto& e : out->entries_)
            if (e.raw) e.raw->mark(State::Check);
}

void Computation::track(const std::shared_ptr<Source>& source) {
    for (const auto& s : sources_)
        if (s.raw == source.get()) return;
    std::size_t slot = source->subscribe(this);
    sources_.push_back({source, source.get(), slot});
}

void Computation::unsubscribe_all() {
    for (auto& s : sources_)
        if (auto src = s.source.lock()) src->unsubscribe(this, s.slot);
    sources_.clear();
}

void Source::track() {
    Computation* observer = current_observer();
    if (!observer || observer->disposed()) return;
    observer->track(shared_from_this());
}

std::size_t Source::subscribe(Computation* c) {
    if (holes_ > 32 && holes_ * 2 > entries_.size()) compact();
    entries_.push_back({std::static_pointer_cast<Computation>(c->shared_from_this()), c});
    return entries_.size() - 1;
}

void Source::unsubscribe(Computation* c, std::size_t slot) {
    if (slot < entries_.size() && entries_[slot].raw == c) {
        entries_[slot] = {{}, nullptr};
        ++holes_;
    }
}

void Source::compact() {
    std::size_t j = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].raw) continue;
        if (i != j) {
            entries_[j] = std::move(entries_[i]);
            for (auto& s : entries_[j].raw->sources_)
                if (s.raw == this) s.slot = j;
        }
        ++j;
    }
    entries_.resize(j);
    holes_ = 0;
}

void Source::notify() {
    // Marking runs no user code, so the list cannot change under it.
    for (const auto& e : entries_)
        if (e.raw) e.raw->mark(Computation::State::Dirty);
    run_pure_queue();
}

// --- batches and effects ----------------------------------------------------------

Batch::Batch() {
    ++g_batch_depth;
}
Batch::~Batch() {
    if (--g_batch_depth == 0) flush_effects();
}

void queue_effect(const std::shared_ptr<Computation>& c) {
    if (c->queued_) return;
    c->queued_ = true;
    g_effect_queue.push_back(c);
}

void flush_effects() {
    if (g_flushing) return;
    g_flushing = true;
    ++g_batch_depth;
    while (!g_effect_queue.empty()) {
        auto queue = std::move(g_effect_queue);
        g_effect_queue.clear();
        for (auto& w : queue) {
            if (auto c = w.lock()) {
                c->queued_ = false;
                update_in_order(c);
            }
        }
    }
    --g_batch_depth;
    g_flushing = false;
}

void create_effect(toolkit::Fn<void()> fn) {
    auto c = std::make_shared<Computation>(current_owner(), Computation::Kind::Effect, std::move(fn));
    adopt(c);
    queue_effect(c);
    if (g_batch_depth == 0) flush_effects();
}

namespace detail {
std::shared_ptr<Computation> pure_computation(toolkit::Fn<void()> fn, const std::shared_ptr<Source>& output) {
    auto c = std::make_shared<Computation>(current_owner(), Computation::Kind::Pure, std::move(fn));
    c->set_output(output);
    // The owner holds the computation; the memo keeps it alive as long as it is read.
    if (Owner* owner = current_owner()) owner->add_child(c);
    return c;
}
}  // namespace detail

void create_render_effect(toolkit::Fn<void()> fn) {
    auto c = std::make_shared<Computation>(current_owner(), Computation::Kind::Pure, std::move(fn));
    adopt(c);
    c->run();
}

}  // namespace toolkit::reactive
