#include "application/tabs_service.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "infrastructure/storage/parked_writes.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::application::tabs_service {

namespace parked_writes = infrastructure::storage::parked_writes;
using infrastructure::storage::parked_store::ParkedSale;

namespace {

std::string tab_label(std::size_t number) {
    return "Cuenta " + std::to_string(number);
}

ParkedSale new_tab(const AppEnv& env, Uuid shift_id, std::size_t number) {
    return ParkedSale::make(shift_id, tab_label(number), infrastructure::wire_time::random_bytes,
                            env.clock());
}

Task<Result<void>> take_away(AppEnv env, Uuid tab_id, Uuid shift_id, bool even_if_kept) {
    auto deleting = parked_writes::remove(env.parked_store, tab_id);
    auto deleted = co_await std::move(deleting);
    if (!deleted && !even_if_kept) co_return deleted;
    const auto& tabs = env.ctx.tabs;
    tabs.remove_deleted(tab_id);
    if (tabs.active_id().get_untracked() != tab_id) co_return deleted;

    auto first = tabs.all().with_untracked([](const std::vector<ParkedSale>& all) -> std::optional<Uuid> {
        if (all.empty()) return std::nullopt;
        return all.front().id;
    });
    if (first) {
        tabs.activate(first);
        co_return deleted;
    }
    // The last tab went: the shift gets a fresh one. Should that fail, no tab is active.
    tabs.activate(std::nullopt);
    QM_CO_AWAIT_TRY_VOID(TabsService::open_new_tab(env, shift_id));
    co_return deleted;
}

// without_sold: the tabs whose checkout mark names no sale of the outbox. When the outbox
// cannot be read every tab stays: a cart is never thrown away on a guess.
Task<std::vector<ParkedSale>> without_sold(AppEnv env, Uuid shift_id, std::vector<ParkedSale> tabs) {
    if (std::none_of(tabs.begin(), tabs.end(), [](const ParkedSale& t) { return t.checkout_local_id; }))
        co_return tabs;
    auto listing = env.sale_store->list_by_shift(shift_id);
    auto sales = co_await std::move(listing);
    if (!sales) co_return tabs;
    std::vector<ParkedSale> kept;
    for (auto& tab : tabs) {
        const bool sold =
            tab.checkout_local_id && std::any_of(sales->begin(), sales->end(), [&](const auto& sale) {
                return sale.local_id == *tab.checkout_local_id;
            });
        if (!sold) {
            kept.push_back(std::move(tab));
            continue;
        }
        auto removing = parked_writes::remove(env.parked_store, tab.id);
        (void)co_await std::move(removing);
    }
    co_return kept;
}

}  // namespace

Task<Result<void>> TabsService::load_for_shift(AppEnv env, Uuid shift_id) {
    // The shift's tabs on screen are never older than the stored ones (each change stores
    // itself, and the list is read after the writes queued before it): a change made while
    // the list was read, such as a scanned line, is not replaced by the older list.
    const auto& state = env.ctx.tabs;
    const std::vector<ParkedSale> before = state.all().get_untracked();
    const std::optional<Uuid> active_before = state.active_id().get_untracked();
    const bool shown = std::any_of(before.begin(), before.end(),
                                   [&](const ParkedSale& t) { return t.shift_id == shift_id; });
    QM_CO_AWAIT_TRY(listed, parked_writes::list(env.parked_store, shift_id));
    auto sorting = without_sold(env, shift_id, std::move(listed));
    std::vector<ParkedSale> tabs = co_await std::move(sorting);
    if (tabs.empty()) {
        auto first = new_tab(env, shift_id, 1);
        auto storing = parked_writes::upsert(env.parked_store, first);
        auto stored = co_await std::move(storing);
        if (!stored) co_return stored;
        tabs.push_back(std::move(first));
    }
    const bool changed =
        state.active_id().get_untracked() != active_before ||
        state.all().with_untracked([&](const std::vector<ParkedSale>& now) { return now != before; });
    if (shown && changed) co_return Result<void>{};
    state.show_loaded(std::move(tabs));
    co_return Result<void>{};
}

Task<Result<Uuid>> TabsService::open_new_tab(AppEnv env, Uuid shift_id) {
    auto tab = new_tab(env, shift_id,
                       env.ctx.tabs.all().with_untracked([](const auto& all) { return all.size(); }) + 1);
    QM_CO_AWAIT_TRY_VOID(parked_writes::upsert(env.parked_store, tab));
    Uuid id = tab.id;
    env.ctx.tabs.add_stored(std::move(tab));
    co_return id;
}

Task<Result<void>> TabsService::close_tab(AppEnv env, Uuid tab_id, Uuid shift_id) {
    return take_away(std::move(env), tab_id, shift_id, false);
}

Task<Result<void>> TabsService::checkout_active(AppEnv env, Uuid shift_id) {
    auto active = env.ctx.tabs.active_id().get_untracked();
    if (!active) co_return Result<void>{};
    auto closing = close_tab(env, *active, shift_id);
    co_return co_await std::move(closing);
}

Task<Result<void>> TabsService::checkout_tab(AppEnv env, Uuid tab_id, Uuid shift_id) {
    return take_away(std::move(env), tab_id, shift_id, true);
}

}  // namespace quillmark_ui::application::tabs_service
