#include "application/catalog_service.hpp"

#include <utility>

#include "infrastructure/api/catalog_api.hpp"

namespace quillmark_ui::application::catalog_service {

namespace catalog_api = infrastructure::api::catalog_api;
using core::DateTime;

namespace {

DateTime now_of(const ApiEnv& api) {
    std::int64_t ms = api.now_unix_ms();
    std::int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return DateTime::from_unix(seconds, static_cast<std::uint32_t>((ms - seconds * 1000) * 1'000'000));
}

// settle: what a catalogue answer leaves in the cache and answers to the caller. `cached`
// is the cache's meta when the caller read it: an answer carrying the cached entity tag for
// as many products is the cached list, and is not written again (the cache is confirmed).
// `read` sees a new list before the cache is written.
Task<Result<domain::product::CatalogList>> settle(
    std::shared_ptr<CatalogStore> store, Result<catalog_api::CatalogFetch> fetched, bool cache_has_products,
    std::optional<infrastructure::storage::catalog_store::CatalogMeta> cached = std::nullopt,
    toolkit::Fn<void(const domain::product::CatalogList&)> read = {}) {
    if (fetched) {
        if (auto* fresh = std::get_if<catalog_api::Fetched>(&*fetched)) {
            // The cache and the screens share the one list.
            auto products = domain::product::make_catalog_list(std::move(fresh->products));
            if (read) read(products);
            if (cached && fresh->etag && cached->etag == fresh->etag &&
                cached->count == static_cast<std::int64_t>(products->size())) {
                auto touching = store->touch();
                (void)co_await std::move(touching);
                co_return products;
            }
            QM_CO_AWAIT_TRY_VOID(store->replace(products, fresh->etag));
            co_return products;
        }
        auto touching = store->touch();
        (void)co_await std::move(touching);
        auto reading = store->all();
        co_return co_await std::move(reading);
    }
    // Passed on by hand: a failed download is an error only when there is no cache to show.
    if (!cache_has_products) co_return tl::unexpected(std::move(fetched).error());
    auto reading = store->all();
    co_return co_await std::move(reading);
}

}  // namespace

Task<Result<domain::product::CatalogList>> CatalogService::load_or_seed(ApiEnv api,
                                                                        std::shared_ptr<CatalogStore> store) {
    auto reading_meta = store->meta();
    auto meta_read = co_await std::move(reading_meta);
    infrastructure::storage::catalog_store::CatalogMeta meta = meta_read ? *meta_read : decltype(meta){};

    std::optional<std::string> etag = meta.etag;
    if (meta.is_fresh(store->ttl_hours(), now_of(api)) && meta.count > 0) {
        QM_CO_AWAIT_TRY(cached, store->all());
        // A cache that lost products is downloaded again in full.
        if (static_cast<std::int64_t>(cached->size()) != meta.count) etag.reset();
    }
    auto fetching = catalog_api::fetch_catalog(api, std::move(etag));
    auto fetched = co_await std::move(fetching);
    auto settling = settle(std::move(store), std::move(fetched), meta.count > 0);
    co_return co_await std::move(settling);
}

Task<Result<domain::product::CatalogList>> CatalogService::keep_answer(
    ApiEnv api, std::shared_ptr<CatalogStore> store, infrastructure::api::http_client::HttpResponse answer,
    toolkit::Fn<void(const domain::product::CatalogList&)> read) {
    auto parsed = catalog_api::read_catalog(api.base_url(), std::move(answer));
    auto settling = settle(std::move(store), std::move(parsed), false, std::nullopt, std::move(read));
    co_return co_await std::move(settling);
}

Task<Result<domain::product::CatalogList>> CatalogService::force_refresh(
    ApiEnv api, std::shared_ptr<CatalogStore> store) {
    auto fetching = catalog_api::fetch_catalog_forced(api);
    auto fetched = co_await std::move(fetching);
    auto reading_meta = store->meta();
    auto meta = co_await std::move(reading_meta);
    const bool cache_has_products = meta && meta->count > 0;
    auto settling = settle(std::move(store), std::move(fetched), cache_has_products,
                           meta ? std::optional(*meta) : std::nullopt);
    co_return co_await std::move(settling);
}

}  // namespace quillmark_ui::application::catalog_service
