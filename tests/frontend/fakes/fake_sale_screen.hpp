// FakeSaleScreen: the sale screen's mount and refresh calls as a test scripts them: the
// cache holds `cached` (read at once), the session reload and the catalogue answer after
// `delay` (the catalogues in order, the last one repeating), the shift is `shift`, and every
// call is counted or kept.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application/sale_screen.hpp"
#include "later.hpp"
#include "toolkit/async/timers.hpp"

namespace fakes {

class FakeSaleScreen final : public quillmark_ui::application::sale_screen::SaleScreen {
public:
    using Shift = quillmark_ui::application::sale_screen::Shift;
    using ProductGroup = quillmark_ui::application::sale_screen::ProductGroup;
    using Product = quillmark_ui::domain::product::CatalogProduct;
    using CatalogList = quillmark_ui::domain::product::CatalogList;
    using Uuid = quillmark_ui::core::Uuid;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::sale_screen::Answer<T>;

    int syncs = 0, tenant_loads = 0, shift_asks = 0, reloads = 0, refreshes = 0, cache_reads = 0;
    std::vector<Product> cached;    // what the local cache holds
    bool sign_in_download = false;  // the sign-in just downloaded the catalogue
    std::optional<Shift> shift;
    std::vector<Result<std::vector<Product>>> catalogues{std::vector<Product>{}};  // the last one repeats
    std::chrono::milliseconds delay{10};
    std::vector<ProductGroup> groups{{Uuid(), "Bebidas", std::nullopt}};
    std::vector<Uuid> group_asks;
    std::vector<Uuid> tab_loads;
    // tabs_loaded: what loading a shift's tabs does (a test shows them).
    std::function<void(Uuid shift_id)> tabs_loaded;

    void start_sync() override { ++syncs; }
    Answer<void> load_tenant_info() override {
        ++tenant_loads;
        return toolkit::async::ready(Result<void>{});
    }
    Answer<std::optional<Shift>> active_shift() override {
        ++shift_asks;
        return toolkit::async::ready(Result<std::optional<Shift>>(shift));
    }
    Answer<void> load_tabs(Uuid shift_id) override {
        tab_loads.push_back(shift_id);
        if (tabs_loaded) tabs_loaded(shift_id);
        return toolkit::async::ready(Result<void>{});
    }
    Answer<void> reload_session() override {
        ++reloads;
        return later(delay, Result<void>{});
    }
    Answer<CatalogList> force_refresh() override {
        auto i = std::min<std::size_t>(static_cast<std::size_t>(refreshes++), catalogues.size() - 1);
        auto answer = catalogues.at(i);
        if (!answer) return later<Result<CatalogList>>(delay, tl::unexpected(std::move(answer).error()));
        return later<Result<CatalogList>>(
            delay, quillmark_ui::domain::product::make_catalog_list(std::move(*answer)));
    }
    Answer<CatalogList> cached_catalogue() override {
        ++cache_reads;
        return toolkit::async::ready(
            Result<CatalogList>(quillmark_ui::domain::product::make_catalog_list(cached)));
    }
    bool downloaded_at_sign_in() override { return std::exchange(sign_in_download, false); }
    Answer<std::vector<ProductGroup>> product_groups(Uuid tenant_id) override {
        group_asks.push_back(tenant_id);
        return toolkit::async::ready(Result<std::vector<ProductGroup>>(groups));
    }
    Answer<Shift> resolve_shift() override {
        if (!shift)
            return toolkit::async::ready(Result<Shift>(
                tl::unexpected(quillmark_ui::core::PosError::message("No hay turno abierto."))));
        return toolkit::async::ready(Result<Shift>(*shift));
    }
};

}  // namespace fakes
