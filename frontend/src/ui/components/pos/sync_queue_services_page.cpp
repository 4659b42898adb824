// The upload status and queue bound to the application: the shift store and the upload
// service.
#include "application/app_env.hpp"
#include "application/sync_service.hpp"
#include "ui/components/pos/sync_queue_services.hpp"

namespace quillmark_ui::ui::components::pos {

using application::app_env::expect_app_env;
using application::sync_service::SyncService;

SyncQueueServices sync_queue_services() {
    // The values are matched to the struct's fields by position. The two retries and the discard
    // have the same signature, so swapping those lines would still compile and, for instance,
    // discard a sale the user meant to retry; keep them in the order of the declaration.
    return SyncQueueServices{
        [] { return expect_app_env().shift_store->get_active(); },
        [](core::Uuid shift_id) { return SyncService::list_queue_for_shift(expect_app_env(), shift_id); },
        [] { return SyncService::refresh_status(expect_app_env()); },
        [](core::Uuid local_id) { return SyncService::retry_one(expect_app_env(), local_id); },
        [](core::Uuid shift_id) { return SyncService::retry_all(expect_app_env(), shift_id); },
        [](core::Uuid local_id) { return SyncService::discard_failed(expect_app_env(), local_id); },
    };
}

}  // namespace quillmark_ui::ui::components::pos
