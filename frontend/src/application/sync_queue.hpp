// sync_queue: what the upload queue dialog reads and does: the open shift's sales not yet
// uploaded (then the pill's counters recounted), retrying one or all, discarding a failed one.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::sync_queue {

using infrastructure::storage::sale_store::offline_sale_customer_label;
using infrastructure::storage::sale_store::offline_sale_total;
using infrastructure::storage::sale_store::OfflineSale;
using infrastructure::storage::sale_store::OfflineSaleStatus;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

class SyncQueue {
public:
    virtual ~SyncQueue() = default;
    // active_shift: the id of the shift open on this register, none without one.
    virtual Answer<std::optional<core::Uuid>> active_shift() = 0;
    virtual Answer<std::vector<OfflineSale>> list_queue_for_shift(core::Uuid shift_id) = 0;
    // refresh_status: recounts the pill's pending and failed sales.
    virtual toolkit::async::Task<void> refresh_status() = 0;
    virtual Answer<void> retry_one(core::Uuid local_id) = 0;
    virtual Answer<void> retry_all(core::Uuid shift_id) = 0;
    virtual Answer<void> discard_failed(core::Uuid local_id) = 0;
};

std::shared_ptr<SyncQueue> live_sync_queue(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::sync_queue
