// catalog_store: the two catalogue caches (see catalog_store.hpp).
#include "infrastructure/storage/catalog_store.hpp"
#include "core/order.hpp"

#include <algorithm>

#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::infrastructure::storage::catalog_store {

using core::PosError;
namespace commands = deskhost::commands;

bool CatalogMeta::is_fresh(std::int64_t hours, DateTime now) const {
    if (!cached_at) return false;
    std::int64_t limit = std::max<std::int64_t>(hours, 1) * 3600;
    if (now < *cached_at) return true;
    std::int64_t elapsed = now.unix_seconds() - cached_at->unix_seconds();
    if (now.nanos() < cached_at->nanos()) --elapsed;  // whole seconds elapsed, rounded down
    return elapsed < limit;
}

Task<Result<CatalogMeta>> DeskhostCatalogStore::meta() {
    auto sending = commands::invoke_no_args<CatalogMetaDto>(host_, "pos_catalog_meta");
    auto dto = co_await std::move(sending);
    if (!dto) co_return tl::unexpected(std::move(dto).error());
    CatalogMeta meta{dto->count, dto->etag, std::nullopt};
    if (dto->cached_at) {
        auto at = wire_time::parse_rfc3339(*dto->cached_at);
        if (!at) co_return tl::unexpected(PosError::invalid_response(at.error()));
        meta.cached_at = *at;
    }
    co_return meta;
}

Task<Result<std::vector<CatalogProduct>>> DeskhostCatalogStore::all() {
    auto sending = commands::invoke_no_args<std::vector<CatalogProductDto>>(host_, "pos_catalog_all");
    auto rows = co_await std::move(sending);
    if (!rows) co_return tl::unexpected(std::move(rows).error());
    std::vector<CatalogProduct> products;
    for (const auto& row : *rows) {
        // A product whose stored JSON no longer reads is left out; the next download replaces it.
        auto product = core::record::from_json<CatalogProduct>(row.product_json);
        if (!product) continue;
        product->normalize_stock();
        products.push_back(std::move(*product));
    }
    co_return products;
}

Task<Result<void>> DeskhostCatalogStore::replace(std::vector<CatalogProduct> products,
                                                 std::optional<std::string> etag) {
    std::string stamp = wire_time::rfc3339_utc(clock_());
    ReplaceArgs args;
    args.etag = std::move(etag);
    for (const auto& p : products)
        args.products.push_back({p.id.to_string(), core::record::to_json(p), stamp});
    return commands::invoke_unit(host_, "pos_catalog_replace", args);
}

Task<Result<void>> DeskhostCatalogStore::touch() {
    return commands::invoke_unit_no_args(host_, "pos_catalog_touch");
}

Task<Result<void>> DeskhostCatalogStore::invalidate_for_tenant(Uuid tenant_id) {
    return commands::invoke_unit(host_, "pos_catalog_invalidate_for_tenant",
                                 InvalidateTenantArgs{tenant_id.to_string()});
}

Task<Result<CatalogMeta>> MemCatalogStore::meta() {
    CatalogMeta meta;
    {
        std::lock_guard guard(products_lock_);
        meta.count = static_cast<std::int64_t>(products_.size());
    }
    {
        std::lock_guard guard(etag_lock_);
        meta.etag = etag_;
    }
    {
        std::lock_guard guard(stamp_lock_);
        meta.cached_at = cached_at_;
    }
    co_return meta;
}

Task<Result<std::vector<CatalogProduct>>> MemCatalogStore::all() {
    std::vector<CatalogProduct> products;
    {
        std::lock_guard guard(products_lock_);
        for (const auto& [id, p] : products_) products.push_back(p);
    }
    core::order::stable_sort(
        products, [](const CatalogProduct& a, const CatalogProduct& b) { return a.name < b.name; });
    co_return products;
}

Task<Result<void>> MemCatalogStore::replace(std::vector<CatalogProduct> products,
                                            std::optional<std::string> etag) {
    {
        std::lock_guard guard(products_lock_);
        products_.clear();
        for (auto& p : products) products_.insert_or_assign(p.id, std::move(p));
    }
    {
        std::lock_guard guard(etag_lock_);
        etag_ = std::move(etag);
    }
    {
        std::lock_guard guard(stamp_lock_);
        cached_at_ = clock_();
    }
    co_return Result<void>{};
}

Task<Result<void>> MemCatalogStore::touch() {
    std::lock_guard guard(stamp_lock_);
    cached_at_ = clock_();
    co_return Result<void>{};
}

Task<Result<void>> MemCatalogStore::invalidate_for_tenant(Uuid tenant_id) {
    {
        std::lock_guard guard(tenant_lock_);
        if (last_tenant_ == tenant_id) co_return Result<void>{};
        last_tenant_ = tenant_id;
    }
    {
        std::lock_guard guard(products_lock_);
        products_.clear();
    }
    {
        std::lock_guard guard(etag_lock_);
        etag_.reset();
    }
    {
        std::lock_guard guard(stamp_lock_);
        cached_at_.reset();
    }
    co_return Result<void>{};
}

std::shared_ptr<CatalogStore> build_default_store(commands::HostPtr host, Clock clock) {
    if (commands::is_deskhost(*host))
        return std::make_shared<DeskhostCatalogStore>(std::move(host), std::move(clock));
    return std::make_shared<MemCatalogStore>(std::move(clock));
}

std::shared_ptr<CatalogStore> build_default_store() {
    return build_default_store(commands::page_host(), wire_time::utc_now);
}

}  // namespace quillmark_ui::infrastructure::storage::catalog_store
