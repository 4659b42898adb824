// catalog_store: the two catalogue caches (see catalog_store.hpp).
#include "infrastructure/storage/catalog_store.hpp"

#include <algorithm>
#include <unordered_map>

#include "core/order.hpp"

#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::infrastructure::storage::catalog_store {

using core::PosError;
namespace commands = deskhost::commands;

bool CatalogMeta::is_fresh(std::int64_t hours, DateTime now) const {
    if (!cached_at) return false;
    // Zero or negative hours are raised to 1, so the limit is at least 3600 seconds; 4 hours give
    // 14400.
    std::int64_t limit = std::max<std::int64_t>(hours, 1) * 3600;
    if (now < *cached_at) return true;
    // Example with a one-hour limit: filled at second 100.9 and asked at 3700.1, the difference
    // 3600 drops to 3599 because the nanoseconds are smaller, so the cache is still fresh.
    std::int64_t elapsed = now.unix_seconds() - cached_at->unix_seconds();
    if (now.nanos() < cached_at->nanos()) --elapsed;  // whole seconds elapsed, rounded down
    return elapsed < limit;
}

Task<Result<CatalogMeta>> DeskhostCatalogStore::meta() {
    QM_CO_AWAIT_TRY(dto, commands::invoke_no_args<CatalogMetaDto>(host_, "pos_catalog_meta"));
    CatalogMeta meta{dto.count, dto.etag, std::nullopt};
    // A missing time stamp leaves cached_at empty, which is_fresh takes as stale. One that is
    // present but unreadable fails the whole answer.
    if (dto.cached_at) {
        auto at = wire_time::parse_rfc3339(*dto.cached_at);
        if (!at) co_return tl::unexpected(PosError::invalid_response(at.error()));
        meta.cached_at = *at;
    }
    co_return meta;
}

// Keeps the rows in the order the host answers them. Because unreadable rows are skipped, the list
// can be shorter than the number of rows.
Task<Result<CatalogList>> DeskhostCatalogStore::all() {
    QM_CO_AWAIT_TRY(rows, commands::invoke_no_args<std::vector<CatalogProductDto>>(host_, "pos_catalog_all"));
    std::vector<CatalogProduct> products;
    products.reserve(rows.size());
    for (const auto& row : rows) {
        // A product whose stored JSON no longer reads is left out; the next download replaces it.
        auto product = core::record::from_json<CatalogProduct>(row.product_json);
        if (!product) continue;
        product->normalize_stock();
        products.push_back(std::move(*product));
    }
    co_return domain::product::make_catalog_list(std::move(products));
}

Task<Result<void>> DeskhostCatalogStore::replace(CatalogList products, std::optional<std::string> etag) {
    // The clock is read once, before the loop, so all rows of one download carry the same time
    // stamp.
    std::string stamp = wire_time::rfc3339_utc(clock_());
    ReplaceArgs args;
    args.etag = std::move(etag);
    args.products.reserve(products->size());
    for (const auto& p : *products)
        args.products.push_back({p.id.to_string(), core::record::to_json(p), stamp});
    return commands::invoke_unit(host_, "pos_catalog_replace", args);
}

// Sends no time of its own: unlike replace, clock_ plays no part here.
Task<Result<void>> DeskhostCatalogStore::touch() {
    return commands::invoke_unit_no_args(host_, "pos_catalog_touch");
}

Task<Result<void>> DeskhostCatalogStore::invalidate_for_tenant(Uuid tenant_id) {
    return commands::invoke_unit(host_, "pos_catalog_invalidate_for_tenant",
                                 InvalidateTenantArgs{tenant_id.to_string()});
}

// Counts order_ and not products_, because the list as given may still hold duplicates that are
// never read back.
Task<Result<CatalogMeta>> MemCatalogStore::meta() {
    CatalogMeta meta;
    meta.count = static_cast<std::int64_t>(order_.size());
    meta.etag = etag_;
    meta.cached_at = cached_at_;
    co_return meta;
}

// Example: Tea (id 1), Milk (id 2), Cola (id 1). The last positions are 2 for id 1 and 1 for id 2,
// so kept is [1, 2]; sorted by name, Cola comes before Milk and the answer is [2, 1].
std::vector<std::uint32_t> MemCatalogStore::read_order(const std::vector<CatalogProduct>& products) {
    std::unordered_map<Uuid, std::size_t> last;
    last.reserve(products.size());
    // Overwriting the entry makes the last product with an id win.
    for (std::size_t i = 0; i < products.size(); ++i) last.insert_or_assign(products[i].id, i);
    std::vector<std::uint32_t> kept;
    kept.reserve(last.size());
    for (std::size_t i = 0; i < products.size(); ++i)
        if (last.at(products[i].id) == i) kept.push_back(static_cast<std::uint32_t>(i));
    // The comparison gets indexes into kept, not into products, hence the double lookup. Ids are
    // unique in kept, so the id settles equal names.
    const auto order = core::order::stable_order(kept.size(), [&](std::uint32_t a, std::uint32_t b) {
        const auto& x = products[kept[a]];
        const auto& y = products[kept[b]];
        if (x.name != y.name) return x.name < y.name;
        return x.id < y.id;
    });
    std::vector<std::uint32_t> positions;
    positions.reserve(order.size());
    for (std::uint32_t i : order) positions.push_back(kept[i]);
    return positions;
}

Task<Result<CatalogList>> MemCatalogStore::all() {
    // The list can be shared as it stands only if order_ is exactly 0, 1, 2 and so on over its
    // full length. A shorter order_ means that duplicates were dropped.
    bool own_order = order_.size() == products_->size();
    for (std::size_t i = 0; own_order && i < order_.size(); ++i) own_order = order_[i] == i;
    if (!own_order) {
        std::vector<CatalogProduct> products;
        products.reserve(order_.size());
        for (std::uint32_t i : order_) products.push_back((*products_)[i]);
        products_ = domain::product::make_catalog_list(std::move(products));
        // The new list is already in reading order, so the positions must be renumbered with it;
        // the old ones could point past its end. The next call then shares this list without
        // copying.
        for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    }
    co_return products_;
}

Task<Result<void>> MemCatalogStore::replace(CatalogList products, std::optional<std::string> etag) {
    // A null list is stored as an empty one, so products_ can be dereferenced elsewhere. It must
    // be set before read_order runs, since order_ holds positions in this very list.
    products_ = products ? std::move(products) : domain::product::make_catalog_list();
    order_ = read_order(*products_);
    etag_ = std::move(etag);
    cached_at_ = clock_();
    co_return Result<void>{};
}

Task<Result<void>> MemCatalogStore::touch() {
    cached_at_ = clock_();
    co_return Result<void>{};
}

Task<Result<void>> MemCatalogStore::invalidate_for_tenant(Uuid tenant_id) {
    // The same shop signing in again keeps its cache. Before the first call last_tenant_ is empty
    // and equals no id, so that call empties the cache even if it was already filled.
    if (last_tenant_ == tenant_id) co_return Result<void>{};
    last_tenant_ = tenant_id;
    products_ = domain::product::make_catalog_list();
    order_.clear();
    etag_.reset();
    // Without a time stamp is_fresh answers false, so the emptied cache does not pass for a
    // current one.
    cached_at_.reset();
    co_return Result<void>{};
}

std::shared_ptr<CatalogStore> build_default_store(commands::HostPtr host, Clock clock) {
    // The host is examined before it is moved into the store, so it must not be null. The memory
    // store needs only the clock, and its content ends with the object.
    if (commands::is_deskhost(*host))
        return std::make_shared<DeskhostCatalogStore>(std::move(host), std::move(clock));
    return std::make_shared<MemCatalogStore>(std::move(clock));
}

std::shared_ptr<CatalogStore> build_default_store() {
    return build_default_store(commands::page_host(), wire_time::utc_now);
}

}  // namespace quillmark_ui::infrastructure::storage::catalog_store
