// commands::catalog: the offline catalogue cache.
//
// Invariant: the cached catalogue changes only whole. A replace or a tenant change runs in
// one transaction, so a failure leaves the previous products, ETag and fill time as they were.
#include "commands/commands.hpp"
#include "commands/records.hpp"

namespace quillmark_lib::commands {
namespace {

// Keeps three outcomes apart: a database error, an empty optional when the key has no row, and the
// stored text. The statement must return its column under the name value.
tl::expected<OptText, std::string> kv_value(const db::Pool& pool, std::string_view sql) {
    auto row = QM_TRY(pool.fetch_optional(sql));
    if (!row) return OptText();
    auto value = QM_TRY(row->text("value"));
    return OptText(std::move(value));
}

}  // namespace

CommandResult pos_catalog_all(const CommandEnv& env, const ArgsObject& /*args*/) {
    auto pool = QM_TRY(require_pool(env.db));
    const auto rows = QM_TRY(
        pool.fetch_all("SELECT product_id, product_json, cached_at FROM catalog_cache ORDER BY product_id"));
    std::vector<CatalogProductDto> products;
    products.reserve(rows.size());
    for (const auto& row : rows) {
        // One row that cannot be converted fails the whole answer; the caller does not get a
        // shortened catalogue.
        auto product = QM_TRY(catalog_product_from_row(row));
        products.push_back(std::move(product));
    }
    return to_json_array(products);
}

CommandResult pos_catalog_replace(const CommandEnv& env, const ArgsObject& args) {
    // Products are decoded before the transaction opens, so a malformed list is refused without
    // touching the cache.
    auto products = QM_TRY(read_with(args, "products", decode_products));
    auto etag = QM_TRY(read_opt_text(args, "etag"));
    auto pool = QM_TRY(require_pool(env.db));
    auto tx = QM_TRY(pool.begin());
    // Clearing first drops products missing from the new list, and an empty list empties the
    // cache. If a later step fails, leaving without commit brings the old rows back.
    QM_TRY_VOID(tx.execute("DELETE FROM catalog_cache"));
    for (const auto& p : products) {
        QM_TRY_VOID(
            tx.execute("INSERT INTO catalog_cache (product_id, product_json, cached_at) VALUES (?, ?, ?)",
                       {p.product_id, p.product_json, p.cached_at}));
    }
    // Without an etag argument the stored catalog_etag keeps its value.
    if (etag) {
        QM_TRY_VOID(
            tx.execute("INSERT OR REPLACE INTO kv_store (key, value) VALUES ('catalog_etag', ?)", {*etag}));
    }
    // This is the fill time of the cache as a whole, separate from the cached_at that each product
    // brings with it.
    const std::string now = utc_now_text();
    QM_TRY_VOID(
        tx.execute("INSERT OR REPLACE INTO kv_store (key, value) VALUES ('catalog_cached_at', ?)", {now}));
    QM_TRY_VOID(tx.commit());
    return null_json();
}

// Renews only the fill time; products and ETag stay as they are. A single statement needs no
// explicit transaction.
CommandResult pos_catalog_touch(const CommandEnv& env, const ArgsObject& /*args*/) {
    auto pool = QM_TRY(require_pool(env.db));
    const std::string now = utc_now_text();
    QM_TRY_VOID(
        pool.execute("INSERT OR REPLACE INTO kv_store (key, value) VALUES ('catalog_cached_at', ?)", {now}));
    return null_json();
}

CommandResult pos_catalog_meta(const CommandEnv& env, const ArgsObject& /*args*/) {
    auto pool = QM_TRY(require_pool(env.db));
    CatalogMetaDto meta;
    // A key that was never stored leaves its field empty, so a cache that was never filled still
    // gets an answer, with a count of 0.
    auto etag = QM_TRY(kv_value(pool, "SELECT value FROM kv_store WHERE key='catalog_etag'"));
    meta.etag = std::move(etag);
    auto cached_at = QM_TRY(kv_value(pool, "SELECT value FROM kv_store WHERE key='catalog_cached_at'"));
    meta.cached_at = std::move(cached_at);
    auto count = QM_TRY(pool.fetch_one("SELECT COUNT(*) AS c FROM catalog_cache"));
    auto c = QM_TRY(count.int64("c"));
    meta.count = c;
    return meta.to_json();
}

CommandResult pos_catalog_invalidate_for_tenant(const CommandEnv& env, const ArgsObject& args) {
    auto tenant_id = QM_TRY(read_text(args, "tenantId"));
    auto pool = QM_TRY(require_pool(env.db));
    auto last = QM_TRY(kv_value(pool, "SELECT value FROM kv_store WHERE key='last_tenant_id'"));
    // With no tenant stored yet, the cache counts as belonging to someone else and is cleared too.
    const bool changed = !last || *last != tenant_id;
    auto tx = QM_TRY(pool.begin());
    if (changed) {
        QM_TRY_VOID(tx.execute("DELETE FROM catalog_cache"));
        // The ETag and fill time describe the deleted products, so they have to go in the same
        // transaction; a kept ETag would stand for a catalogue that is no longer here.
        QM_TRY_VOID(tx.execute("DELETE FROM kv_store WHERE key IN ('catalog_etag', 'catalog_cached_at')"));
    }
    // Stored together with the clearing, so the new tenant is never recorded while the previous
    // tenant's products remain.
    QM_TRY_VOID(
        tx.execute("INSERT OR REPLACE INTO kv_store (key, value) VALUES ('last_tenant_id', ?)", {tenant_id}));
    QM_TRY_VOID(tx.commit());
    return null_json();
}

}  // namespace quillmark_lib::commands
