// FakeSyncQueue: the open shift and the queue a test scripts: the lists answer in order
// (the last one repeating), the retries and the discard after `delay`, and every recount,
// retry and discard is kept.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "application/sync_queue.hpp"
#include "later.hpp"
#include "toolkit/async/timers.hpp"

namespace fakes {

class FakeSyncQueue final : public quillmark_ui::application::sync_queue::SyncQueue {
public:
    using Uuid = quillmark_ui::core::Uuid;
    using OfflineSale = quillmark_ui::application::sync_queue::OfflineSale;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::sync_queue::Answer<T>;

    Result<std::optional<Uuid>> shift = std::optional<Uuid>();
    std::vector<Result<std::vector<OfflineSale>>> lists{std::vector<OfflineSale>{}};  // the last repeats
    Result<void> retry_one_answer{}, retry_all_answer{}, discard_answer{};
    std::chrono::milliseconds delay{0};
    int list_calls = 0, refreshes = 0;
    std::vector<Uuid> retried, retried_shifts, discarded;

    Answer<std::optional<Uuid>> active_shift() override { return toolkit::async::ready(shift); }
    Answer<std::vector<OfflineSale>> list_queue_for_shift(Uuid) override {
        auto i = std::min<std::size_t>(static_cast<std::size_t>(list_calls++), lists.size() - 1);
        return toolkit::async::ready(lists[i]);
    }
    toolkit::async::Task<void> refresh_status() override { return recount(this); }
    Answer<void> retry_one(Uuid local_id) override {
        retried.push_back(local_id);
        return later(delay, retry_one_answer);
    }
    Answer<void> retry_all(Uuid shift_id) override {
        retried_shifts.push_back(shift_id);
        return later(delay, retry_all_answer);
    }
    Answer<void> discard_failed(Uuid local_id) override {
        discarded.push_back(local_id);
        return later(delay, discard_answer);
    }

private:
    static toolkit::async::Task<void> recount(FakeSyncQueue* self) {
        ++self->refreshes;
        co_return;
    }
};

}  // namespace fakes
