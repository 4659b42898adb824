/*
 * Runs the operations of a parked store one at a time, in call order, while each caller awaits the
 * result of its own. enqueue pairs a job with a shared Outcome and appends it to the store's lane,
 * starting drain when that store has no lane yet. drain takes jobs from the front, awaits each and
 * hands the result to its Outcome, which resumes the caller suspended in wait_for. list takes the
 * same path, but its rows travel in a shared slot because a job can answer only Result<void>.
 */
#include "infrastructure/storage/parked_writes.hpp"
#include "toolkit/fn.hpp"

#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>

namespace quillmark_ui::infrastructure::storage::parked_writes {

namespace coro = toolkit::async::coro;
using task::Detached;

namespace {

using Job = toolkit::Fn<Task<Result<void>>()>;

// Outcome: one write's result and the task waiting for it, if any.
struct Outcome {
    std::optional<Result<void>> value;
    coro::coroutine_handle<> waiter;

    void set(Result<void> result) {
        value.emplace(std::move(result));
        // The handle is cleared before resuming because the resumed task can run on and destroy
        // its awaiter inside this call. value is filled first since await_resume reads it.
        if (auto w = std::exchange(waiter, {})) w.resume();
    }
};

// OutcomeAwaiter forgets its wake-up when its frame is dropped while suspended, so a
// write that lands after its caller went away resumes nothing.
class OutcomeAwaiter {
public:
    explicit OutcomeAwaiter(std::shared_ptr<Outcome> outcome) : outcome_(std::move(outcome)) {}
    OutcomeAwaiter(const OutcomeAwaiter&) = delete;
    OutcomeAwaiter& operator=(const OutcomeAwaiter&) = delete;
    ~OutcomeAwaiter() {
        if (suspended_) outcome_->waiter = {};
    }
    bool await_ready() const noexcept { return outcome_->value.has_value(); }
    void await_suspend(coro::coroutine_handle<> h) noexcept {
        suspended_ = true;
        outcome_->waiter = h;
    }
    Result<void> await_resume() {
        suspended_ = false;
        // Moves the result out, so an outcome serves one waiter.
        return std::move(*outcome_->value);
    }

private:
    std::shared_ptr<Outcome> outcome_;
    bool suspended_ = false;
};

struct Pending {
    Job job;
    std::shared_ptr<Outcome> outcome;
};

struct Lane {
    std::deque<Pending> queue;
};

// A store's lane exists only while it has writes queued or running; every queued job holds
// the store, so its address cannot be reused by another store meanwhile.
std::unordered_map<const ParkedStore*, std::shared_ptr<Lane>>& lanes() {
    static std::unordered_map<const ParkedStore*, std::shared_ptr<Lane>> all;
    return all;
}

Detached drain(const ParkedStore* key, std::shared_ptr<Lane> lane) {
    while (!lane->queue.empty()) {
        Pending next = std::move(lane->queue.front());
        // The job leaves the queue but stays in next, which keeps the captured store and tab alive
        // until the write has finished.
        lane->queue.pop_front();
        auto writing = next.job();
        auto result = co_await std::move(writing);
        next.outcome->set(std::move(result));
    }
    // Erased only once the queue is empty: a caller resumed by set() that queues another write
    // still finds this lane, and the loop picks that write up.
    lanes().erase(key);
}

Task<Result<void>> wait_for(std::shared_ptr<Outcome> outcome) {
    OutcomeAwaiter waiting(std::move(outcome));
    co_return co_await waiting;
}

Task<Result<void>> enqueue(const ParkedStore* key, Job job) {
    auto outcome = std::make_shared<Outcome>();
    auto& all = lanes();
    auto found = all.find(key);
    if (found != all.end()) {
        found->second->queue.push_back(Pending{std::move(job), outcome});
    } else {
        auto lane = std::make_shared<Lane>();
        lane->queue.push_back(Pending{std::move(job), outcome});
        // Registered before drain starts: if drain finishes within this call, its erase must find
        // the entry, or a lane nobody drains would stay behind and swallow later writes.
        all.emplace(key, lane);
        drain(key, lane);
    }
    return wait_for(outcome);
}

using Listed = Result<std::vector<ParkedSale>>;

Task<Result<void>> list_into(std::shared_ptr<ParkedStore> store, Uuid shift_id,
                             std::shared_ptr<std::optional<Listed>> slot) {
    auto listing = store->list(shift_id);
    // A failed listing is stored here too, so read_slot finds the slot filled once the job is
    // done.
    slot->emplace(co_await std::move(listing));
    co_return Result<void>{};
}

Task<Listed> read_slot(Task<Result<void>> queued, std::shared_ptr<std::optional<Listed>> slot) {
    (void)co_await std::move(queued);
    co_return std::move(**slot);
}

}  // namespace

Task<Result<void>> upsert(std::shared_ptr<ParkedStore> store, ParkedSale tab) {
    // Read before the capture moves store, which leaves the pointer null.
    const ParkedStore* key = store.get();
    return enqueue(key, [store = std::move(store), tab = std::move(tab)] { return store->upsert(tab); });
}

Task<Result<void>> remove(std::shared_ptr<ParkedStore> store, Uuid id) {
    const ParkedStore* key = store.get();
    return enqueue(key, [store = std::move(store), id] { return store->remove(id); });
}

Task<Result<std::vector<ParkedSale>>> list(std::shared_ptr<ParkedStore> store, Uuid shift_id) {
    const ParkedStore* key = store.get();
    auto slot = std::make_shared<std::optional<Listed>>();
    auto queued =
        enqueue(key, [store = std::move(store), shift_id, slot] { return list_into(store, shift_id, slot); });
    return read_slot(std::move(queued), std::move(slot));
}

}  // namespace quillmark_ui::infrastructure::storage::parked_writes
