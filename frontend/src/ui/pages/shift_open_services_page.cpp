// The shift opening page bound to the application: the sale store, the shift, tabs and
// upload services, the shift's cash balance.
#include "application/app_env.hpp"
#include "application/sync_service.hpp"
#include "application/tabs_service.hpp"
#include "ui/pages/shift_open_services.hpp"

namespace quillmark_ui::ui::pages {

using application::shift_service::ShiftService;
using application::sync_service::SyncService;
using application::tabs_service::TabsService;

namespace {
// The environment is taken by value so that the coroutine owns its copy across the suspension,
// whatever happens to the lambda that called it.
Task<void> load_tabs(application::app_env::AppEnv env, core::Uuid shift_id) {
    // The awaited result is dropped on purpose: callers get a Task<void> and cannot tell a failed
    // load from a good one.
    auto loading = TabsService::load_for_shift(env, shift_id);
    (void)co_await std::move(loading);
}
}  // namespace

// The initialisers are positional and must keep the order of the struct's fields. The last two
// share one signature, so swapping them would still compile and turn a retry into a discard. The
// environment is looked up once, here, and captured by copy.
ShiftOpenServices page_shift_open_services() {
    auto env = application::app_env::expect_app_env();
    auto store = env.sale_store;
    return ShiftOpenServices{
        [store] { return store->count_status(); },
        [store](std::uint32_t limit) { return store->list_failed(limit); },
        [env] { return ShiftService::resolve_session_authoritative(env); },
        [env] { return ShiftService::evaluate_shift_on_mount(env); },
        [env](ShiftLocal shift) {
            return application::shift_cash_balance::compute_shift_cash_balance(env, shift);
        },
        [env](core::Uuid shift_id) { return load_tabs(env, shift_id); },
        [env](core::Decimal initial_cash) {
            return ShiftService::open_shift(env, std::string("deskhost-pos"), initial_cash);
        },
        [env](core::Uuid local_id) { return SyncService::retry_one(env, local_id); },
        [env](core::Uuid local_id) { return SyncService::discard_failed(env, local_id); },
    };
}

}  // namespace quillmark_ui::ui::pages
