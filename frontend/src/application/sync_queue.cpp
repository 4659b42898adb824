/*
 * Connects the SyncQueue interface to the application: the open shift is read from the local shift
 * store, and the queue operations go to SyncService with the kept environment. Nothing is cached
 * here, so each call asks the store or the service again.
 */
#include "application/sync_queue.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/sync_service.hpp"

namespace quillmark_ui::application::sync_queue {

using sync_service::SyncService;

namespace {

// Takes the store by shared pointer so that the suspended coroutine keeps it alive by itself. No
// open shift is a success holding an empty optional, which callers can tell apart from a failed
// read.
Answer<std::optional<core::Uuid>> active_shift_id(
    std::shared_ptr<infrastructure::storage::shift_store::ShiftStore> store) {
    QM_CO_AWAIT_TRY(shift, store->get_active());
    if (!shift) co_return std::optional<core::Uuid>();
    co_return std::optional<core::Uuid>(shift->id);
}

class LiveSyncQueue final : public SyncQueue {
public:
    explicit LiveSyncQueue(app_env::AppEnv env) : env_(std::move(env)) {}

    Answer<std::optional<core::Uuid>> active_shift() override { return active_shift_id(env_.shift_store); }
    Answer<std::vector<OfflineSale>> list_queue_for_shift(core::Uuid shift_id) override {
        return SyncService::list_queue_for_shift(env_, shift_id);
    }
    toolkit::async::Task<void> refresh_status() override { return SyncService::refresh_status(env_); }
    Answer<void> retry_one(core::Uuid local_id) override { return SyncService::retry_one(env_, local_id); }
    Answer<void> retry_all(core::Uuid shift_id) override { return SyncService::retry_all(env_, shift_id); }
    Answer<void> discard_failed(core::Uuid local_id) override {
        return SyncService::discard_failed(env_, local_id);
    }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<SyncQueue> live_sync_queue(const app_env::AppEnv& env) {
    return std::make_shared<LiveSyncQueue>(env);
}

}  // namespace quillmark_ui::application::sync_queue
