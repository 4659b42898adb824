/*
 * Opens and closes tabs by reading the open shift from the store anew on each call and handing its
 * id to the tabs service, so no shift id is remembered between calls.
 */
#include "application/sale_tabs.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/tabs_service.hpp"

namespace quillmark_ui::application::sale_tabs {

namespace {

using toolkit::async::Task;

// No open shift is no failure: the bar has nothing to do then.
Task<core::Result<void>> open_in_shift(app_env::AppEnv env) {
    auto reading = env.shift_store->get_active();
    auto shift = co_await std::move(reading);
    // The order matters: the first test catches a failed read, and only after it may the optional
    // inside be examined. Both cases answer success.
    if (!shift || !*shift) co_return core::Result<void>();
    QM_CO_AWAIT_TRY_VOID(tabs_service::TabsService::open_new_tab(env, (*shift)->id));
    co_return core::Result<void>();
}

Task<core::Result<void>> close_in_shift(app_env::AppEnv env, core::Uuid tab_id) {
    auto reading = env.shift_store->get_active();
    auto shift = co_await std::move(reading);
    // As when opening, a missing or unreadable shift ends the call before the tabs service is
    // asked, and the caller sees success.
    if (!shift || !*shift) co_return core::Result<void>();
    auto closing = tabs_service::TabsService::close_tab(env, tab_id, (*shift)->id);
    co_return co_await std::move(closing);
}

class LiveSaleTabs final : public SaleTabs {
public:
    explicit LiveSaleTabs(app_env::AppEnv env) : env_(std::move(env)) {}

    Task<core::Result<void>> open_new() override { return open_in_shift(env_); }
    Task<core::Result<void>> close(core::Uuid tab_id) override { return close_in_shift(env_, tab_id); }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<SaleTabs> live_sale_tabs(const app_env::AppEnv& env) {
    return std::make_shared<LiveSaleTabs>(env);
}

}  // namespace quillmark_ui::application::sale_tabs
