#include "application/tabs_service.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "infrastructure/storage/parked_writes.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::application::tabs_service {

namespace parked_writes = infrastructure::storage::parked_writes;

using infrastructure::storage::parked_store::ParkedSale;

namespace {

std::string tab_label(std::size_t number) {
    return "Cuenta " + std::to_string(number);
}

ParkedSale new_tab(const PosContext& ctx, Uuid shift_id, std::size_t number) {
    return ParkedSale::make(shift_id, tab_label(number), infrastructure::wire_time::random_bytes,
                            ctx.clock());
}

std::optional<ParkedSale> find_untracked(const PosContext& ctx, const Uuid& id) {
    return ctx.tabs.with_untracked([&](const std::vector<ParkedSale>& all) -> std::optional<ParkedSale> {
        for (const auto& tab : all)
            if (tab.id == id) return tab;
        return std::nullopt;
    });
}

void activate(const PosContext& ctx, std::optional<Uuid> id) {
    ctx.active_tab_id.set(id);
    TabsService::sync_customer_draft_from_active_tab(ctx);
}

Task<Result<void>> succeed() {
    co_return Result<void>{};
}

Task<Result<void>> take_away(PosContext ctx, Uuid tab_id, Uuid shift_id, bool even_if_kept) {
    auto deleting = parked_writes::remove(ctx.parked_store, tab_id);
    auto deleted = co_await std::move(deleting);
    if (!deleted && !even_if_kept) co_return deleted;
    ctx.tabs.update([&](std::vector<ParkedSale>& all) {
        std::erase_if(all, [&](const ParkedSale& tab) { return tab.id == tab_id; });
    });
    if (ctx.active_tab_id.get_untracked() != tab_id) co_return deleted;

    auto first = ctx.tabs.with_untracked([](const std::vector<ParkedSale>& all) -> std::optional<Uuid> {
        if (all.empty()) return std::nullopt;
        return all.front().id;
    });
    if (first) {
        activate(ctx, first);
        co_return deleted;
    }
    // The last tab went: the shift gets a fresh one. Should that fail, no tab is active.
    activate(ctx, std::nullopt);
    auto opening = TabsService::open_new_tab(ctx, shift_id);
    auto opened = co_await std::move(opening);
    if (!opened) co_return tl::unexpected(std::move(opened).error());
    co_return deleted;
}

// without_sold: the tabs whose checkout mark names no sale of the outbox. When the outbox
// cannot be read every tab stays: a cart is never thrown away on a guess.
Task<std::vector<ParkedSale>> without_sold(PosContext ctx, Uuid shift_id, std::vector<ParkedSale> tabs) {
    if (std::none_of(tabs.begin(), tabs.end(), [](const ParkedSale& t) { return t.checkout_local_id; }))
        co_return tabs;
    auto listing = ctx.sale_store->list_by_shift(shift_id);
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
        auto removing = parked_writes::remove(ctx.parked_store, tab.id);
        (void)co_await std::move(removing);
    }
    co_return kept;
}

}  // namespace

Task<Result<void>> TabsService::load_for_shift(PosContext ctx, Uuid shift_id) {
    auto listing = ctx.parked_store->list(shift_id);
    auto listed = co_await std::move(listing);
    if (!listed) co_return tl::unexpected(std::move(listed).error());
    auto sorting = without_sold(ctx, shift_id, std::move(*listed));
    std::vector<ParkedSale> tabs = co_await std::move(sorting);
    if (tabs.empty()) {
        auto first = new_tab(ctx, shift_id, 1);
        auto storing = parked_writes::upsert(ctx.parked_store, first);
        auto stored = co_await std::move(storing);
        if (!stored) co_return stored;
        tabs.push_back(std::move(first));
    }
    std::optional<Uuid> first_id = tabs.front().id;
    ctx.tabs.set(std::move(tabs));
    activate(ctx, first_id);
    co_return Result<void>{};
}

Task<Result<Uuid>> TabsService::open_new_tab(PosContext ctx, Uuid shift_id) {
    auto tab =
        new_tab(ctx, shift_id, ctx.tabs.with_untracked([](const auto& all) { return all.size(); }) + 1);
    auto storing = parked_writes::upsert(ctx.parked_store, tab);
    auto stored = co_await std::move(storing);
    if (!stored) co_return tl::unexpected(std::move(stored).error());
    Uuid id = tab.id;
    ctx.tabs.update([&](std::vector<ParkedSale>& all) { all.push_back(std::move(tab)); });
    activate(ctx, id);
    co_return id;
}

void TabsService::switch_to(PosContext ctx, Uuid tab_id) {
    activate(ctx, tab_id);
}

Task<Result<void>> TabsService::close_tab(PosContext ctx, Uuid tab_id, Uuid shift_id) {
    return take_away(std::move(ctx), tab_id, shift_id, false);
}

Task<Result<void>> TabsService::checkout_active(PosContext ctx, Uuid shift_id) {
    auto active = ctx.active_tab_id.get_untracked();
    if (!active) co_return Result<void>{};
    auto closing = close_tab(ctx, *active, shift_id);
    co_return co_await std::move(closing);
}

Task<Result<void>> TabsService::checkout_tab(PosContext ctx, Uuid tab_id, Uuid shift_id) {
    return take_away(std::move(ctx), tab_id, shift_id, true);
}

Task<Result<void>> TabsService::mark_checkout(PosContext ctx, Uuid tab_id, std::optional<Uuid> local_id) {
    std::optional<ParkedSale> marked;
    ctx.tabs.update([&](std::vector<ParkedSale>& all) {
        for (auto& tab : all)
            if (tab.id == tab_id) {
                tab.checkout_local_id = local_id;
                marked = tab;
            }
    });
    if (!marked) return succeed();
    return parked_writes::upsert(ctx.parked_store, std::move(*marked));
}

Task<Result<void>> TabsService::persist_active(PosContext ctx) {
    auto active = ctx.active_tab_id.get_untracked();
    if (!active) return succeed();
    return persist_tab(std::move(ctx), *active);
}

Task<Result<void>> TabsService::persist_tab(PosContext ctx, Uuid tab_id) {
    auto tab = find_untracked(ctx, tab_id);
    if (!tab) return succeed();
    return parked_writes::upsert(ctx.parked_store, std::move(*tab));
}

void TabsService::sync_customer_draft_from_active_tab(PosContext ctx) {
    auto active = ctx.active_tab_id.get_untracked();
    std::optional<ParkedSale> tab = active ? find_untracked(ctx, *active) : std::nullopt;
    ctx.customer_draft.set(tab && tab->customer ? *tab->customer : domain::customer::CustomerDraft{});
}

}  // namespace quillmark_ui::application::tabs_service
