// sync_queue_services: what the upload status and the queue dialog ask of the rest of the
// program, gathered so their rules are tested with fakes; `sync_queue_services` binds the
// real ones.
#pragma once

#include <optional>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos {

struct SyncQueueServices {
    using Task = infrastructure::Task<core::Result<void>>;
    toolkit::Fn<
        infrastructure::Task<core::Result<std::optional<infrastructure::storage::shift_store::ShiftLocal>>>()>
        active_shift;
    toolkit::Fn<infrastructure::Task<
        core::Result<std::vector<infrastructure::storage::sale_store::OfflineSale>>>(core::Uuid shift_id)>
        list_queue_for_shift;
    toolkit::Fn<infrastructure::Task<void>()> refresh_status;
    toolkit::Fn<Task(core::Uuid local_id)> retry_one;
    toolkit::Fn<Task(core::Uuid shift_id)> retry_all;
    toolkit::Fn<Task(core::Uuid local_id)> discard_failed;
};

// sync_queue_services: the shift store and the upload service of the application's
// environment, looked up at each call (the views that place the indicator are also
// tested with the context alone).
SyncQueueServices sync_queue_services();

}  // namespace quillmark_ui::ui::components::pos
