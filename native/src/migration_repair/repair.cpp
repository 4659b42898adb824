// migration_repair::repair: the fixed repair list and its building blocks.
#include "migration_repair/repair.hpp"

#include <fmt/format.h>

#include "common/result/result.hpp"
#include "lib/log.hpp"

namespace quillmark_lib::migration_repair {
namespace {

// Brings a SQLite schema up to the columns and the parked-sale table listed here, looking before
// each change so that a second run finds nothing to add. The repair list goes through
// ensure_column, which reads the table's columns and alters it only when the name is missing. The
// steps share no transaction, so whatever was added before a failure stays and the next run
// carries on from there.
bool ascii_iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

constexpr std::string_view parked_sale_minimal =
    "CREATE TABLE IF NOT EXISTS parked_sale (id TEXT PRIMARY KEY, shift_id TEXT NOT NULL, "
    "label TEXT NOT NULL, cart_json TEXT NOT NULL, customer_label TEXT, payment_method TEXT, "
    "created_at TEXT NOT NULL, updated_at TEXT NOT NULL)";
constexpr std::string_view parked_sale_index =
    "CREATE INDEX IF NOT EXISTS ix_parked_sale_shift ON parked_sale(shift_id, created_at)";

struct ColumnItem {
    std::string_view table, column, definition;
};

}  // namespace

// SQLite cannot bind a table or column name as a parameter, so names are pasted into the statement
// and must pass this check first.
bool is_safe_identifier(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

db::DbResult<bool> table_exists(const db::Pool& pool, std::string_view table) {
    const auto row = QM_TRY(
        pool.fetch_one("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'table' AND name = ?", {table}));
    // COUNT gives one row even without a match, so absence reads as 0 rather than as a missing
    // row.
    const auto n = QM_TRY(row.int64("n"));
    return n > 0;
}

db::DbResult<void> ensure_column(const db::Pool& pool, std::string_view table, std::string_view column,
                                 std::string_view definition) {
    // A missing table counts as success, so callers that need the column must make the table
    // first.
    if (!QM_TRY(table_exists(pool, table))) return {};
    // Only the two names are checked; the definition enters the SQL as it stands and must be fixed
    // text, as in the lists below.
    if (!is_safe_identifier(table) || !is_safe_identifier(column))
        return tl::make_unexpected(fmt::format("identificador de esquema no seguro: {}.{}", table, column));
    const auto rows = QM_TRY(pool.fetch_all(fmt::format("PRAGMA table_info({})", table)));
    for (const db::Row& row : rows) {
        // SQLite itself treats column names case-insensitively (ASCII only), so an exact
        // comparison would try to add a column that already exists and fail.
        auto name = row.opt_text("name");
        if (name && ascii_iequal(*name, column)) return {};
    }
    log::warn(log::migration_repair_target, "Columna ausente {}.{}; aplicando ALTER TABLE", table, column);
    QM_TRY_VOID(pool.execute(fmt::format("ALTER TABLE {} ADD COLUMN {} {}", table, column, definition)));
    return {};
}

db::DbResult<void> repair_local_schema(const db::Pool& pool) {
    // SQLite refuses to add a NOT NULL column without a non-null default, hence the '0' for
    // initial_cash; the nullable columns leave existing rows at NULL.
    static constexpr ColumnItem before_parked[] = {
        {"shift_local", "initial_cash", "TEXT NOT NULL DEFAULT '0'"},
        {"offline_sale", "customer_snapshot_json", "TEXT"},
        {"offline_sale", "payment_json", "TEXT"},
        {"offline_sale", "server_invoice_number", "TEXT"},
        {"offline_sale", "seller_name", "TEXT"},
    };
    static constexpr ColumnItem after_parked[] = {
        {"parked_sale", "customer_json", "TEXT"},
        {"parked_sale", "payment_json", "TEXT"},
    };
    for (const auto& item : before_parked)
        if (auto ok = ensure_column(pool, item.table, item.column, item.definition); !ok) return ok;

    if (!QM_TRY(table_exists(pool, "parked_sale"))) {
        log::warn(log::migration_repair_target, "Tabla parked_sale ausente; creando esquema mínimo");
        QM_TRY_VOID(pool.execute(parked_sale_minimal));
        QM_TRY_VOID(pool.execute(parked_sale_index));
    }

    // Must follow the creation above: the minimal table lacks both columns, and ensure_column
    // would silently skip them if the table were still absent.
    for (const auto& item : after_parked)
        if (auto ok = ensure_column(pool, item.table, item.column, item.definition); !ok) return ok;
    return {};
}

}  // namespace quillmark_lib::migration_repair
