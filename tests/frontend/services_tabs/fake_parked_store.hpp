// RecordingParkedStore: an in-memory parked-cart store that records each call, can fail the
// next calls of one kind and, when holding, keeps every call waiting until the test lets it
// go, so the order in which writes reach the store can be seen.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "infrastructure/storage/parked_store.hpp"
#include "infrastructure/task.hpp"

namespace fakes {

namespace parked = quillmark_ui::infrastructure::storage::parked_store;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::core::Uuid;
using quillmark_ui::infrastructure::Task;
using quillmark_ui::infrastructure::task::Completion;

class RecordingParkedStore final : public parked::ParkedStore {
public:
    // calls: "list", "upsert <label>" or "delete <id>", in the order the store began them.
    std::vector<std::string> calls;
    std::optional<PosError> fail_list, fail_upsert, fail_delete;
    bool holding = false;

    // release_next: lets the oldest waiting call finish; false when none waits.
    bool release_next() {
        if (gates_.empty()) return false;
        auto gate = gates_.front();
        gates_.pop_front();
        gate.set(true);
        return true;
    }
    std::size_t waiting() const { return gates_.size(); }

    std::vector<parked::ParkedSale> stored(Uuid shift_id) {
        auto listing = mem_.list(shift_id);
        auto done = quillmark_ui::infrastructure::task::start(std::move(listing));
        return *done.await_resume();
    }

    Task<Result<std::vector<parked::ParkedSale>>> list(Uuid shift_id) override {
        calls.push_back("list");
        auto gate = hold();
        co_await gate;
        if (fail_list) co_return tl::unexpected(*std::exchange(fail_list, std::nullopt));
        auto listing = mem_.list(shift_id);
        co_return co_await std::move(listing);
    }
    Task<Result<void>> upsert(parked::ParkedSale tab) override {
        calls.push_back("upsert " + tab.label);
        auto gate = hold();
        co_await gate;
        if (fail_upsert) co_return tl::unexpected(*std::exchange(fail_upsert, std::nullopt));
        auto storing = mem_.upsert(std::move(tab));
        co_return co_await std::move(storing);
    }
    Task<Result<void>> remove(Uuid id) override {
        calls.push_back("delete " + id.to_string());
        auto gate = hold();
        co_await gate;
        if (fail_delete) co_return tl::unexpected(*std::exchange(fail_delete, std::nullopt));
        auto deleting = mem_.remove(id);
        co_return co_await std::move(deleting);
    }

private:
    Completion<bool> hold() {
        Completion<bool> gate;
        if (holding)
            gates_.push_back(gate);
        else
            gate.set(true);
        return gate;
    }
    parked::MemParkedStore mem_;
    std::deque<Completion<bool>> gates_;
};

}  // namespace fakes
