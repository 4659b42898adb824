// parked_writes: the writes of the parked-cart store (upsert, delete), and the reads that
// must see them, run one after another in the order they were made. A save started in the
// background and a later close of the same tab would otherwise race, and a save landing
// last would bring the closed tab back.
//
// Each call queues its write at once (not when the answered task is first resumed) and the
// task answers that write's own result. The queue belongs to the store: writes to two
// stores do not wait on each other.
#pragma once

#include <memory>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "infrastructure/storage/parked_store.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::infrastructure::storage::parked_writes {

using core::Result;
using core::Uuid;
using infrastructure::Task;
using parked_store::ParkedSale;
using parked_store::ParkedStore;

Task<Result<void>> upsert(std::shared_ptr<ParkedStore> store, ParkedSale tab);
Task<Result<void>> remove(std::shared_ptr<ParkedStore> store, Uuid id);
// list: the shift's tabs, read on the same lane: after every write queued before it.
Task<Result<std::vector<ParkedSale>>> list(std::shared_ptr<ParkedStore> store, Uuid shift_id);

}  // namespace quillmark_ui::infrastructure::storage::parked_writes
