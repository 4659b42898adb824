// data_migration: key/value helpers, the version-change clean-up, the data-version step and
// the safe reset.
#include "data_migration/data_migration.hpp"

#include <charconv>

#include "common/result/result.hpp"
#include "lib/log.hpp"

namespace quillmark_lib::data_migration {

db::DbResult<std::optional<std::string>> read_kv_value(const db::Pool& pool, std::string_view key) {
    auto row = QM_TRY(pool.fetch_optional("SELECT value FROM kv_store WHERE key = ?", {key}));
    if (!row) return std::optional<std::string>();
    auto value = QM_TRY(row->text("value"));
    return std::optional<std::string>(std::move(value));
}

db::DbResult<void> write_kv_value(const db::Pool& pool, std::string_view key, std::string_view value) {
    QM_TRY_VOID(pool.execute("INSERT OR REPLACE INTO kv_store (key, value) VALUES (?, ?)", {key, value}));
    return {};
}

db::DbResult<void> record_migration_error(const db::Pool& pool, std::string_view text) {
    return write_kv_value(pool, "last_migration_error", text);
}

db::DbResult<void> clear_catalog_on_version_change(const db::Pool& pool) {
    const auto previous = QM_TRY(read_kv_value(pool, "last_app_version"));
    const std::string old = previous.value_or("");
    if (old == app_version) return {};
    log::info(log::data_migration_target, "Cambio de versión detectado ({} → {}): limpiando catálogo local",
              old.empty() ? std::string("(ninguna)") : old, app_version);

    auto tx = QM_TRY(pool.begin());
    QM_TRY_VOID(tx.execute("DELETE FROM catalog_cache"));
    QM_TRY_VOID(tx.execute("DELETE FROM kv_store WHERE key IN ('catalog_etag', 'catalog_cached_at')"));
    QM_TRY_VOID(tx.execute("INSERT OR REPLACE INTO kv_store (key, value) VALUES (?, ?)",
                           {"last_app_version", app_version}));
    return tx.commit();
}

std::int64_t parse_data_version(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return 0;
    for (char c : digits)
        if (c < '0' || c > '9') return 0;
    // Parse with the sign so that the lowest 64-bit value still fits.
    std::string signed_text = negative ? "-" + std::string(digits) : std::string(digits);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), value);
    if (ec != std::errc() || end != signed_text.data() + signed_text.size()) return 0;
    return value;
}

db::DbResult<void> run_data_migration(const db::Pool& pool) {
    (void)pool.execute("DELETE FROM kv_store WHERE key = ?", {"last_migration_error"});
    const auto stored = QM_TRY(read_kv_value(pool, "app_data_version"));
    const std::int64_t version = parse_data_version(stored.value_or(""));
    if (version < current_data_version) {
        const auto again = QM_TRY(read_kv_value(pool, "app_data_version"));
        if (!again)
            if (auto w = write_kv_value(pool, "app_data_version", "0"); !w) return w;
        if (auto w = write_kv_value(pool, "app_data_version", "1"); !w) return w;
    }
    return write_kv_value(pool, "app_installed_version", app_version);
}

db::DbResult<void> safe_factory_reset(const db::Pool& pool) {
    auto tx = QM_TRY(pool.begin());
    QM_TRY_VOID(tx.execute("DELETE FROM catalog_cache"));
    QM_TRY_VOID(tx.execute("DELETE FROM parked_sale"));
    QM_TRY_VOID(tx.execute(
        "DELETE FROM kv_store WHERE key IN ('catalog_etag', 'catalog_cached_at', 'last_migration_error')"));
    return tx.commit();
}

}  // namespace quillmark_lib::data_migration
