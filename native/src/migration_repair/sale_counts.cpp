// migration_repair::sale_counts: the counts table, its three triggers and the recount.
#include "migration_repair/sale_counts.hpp"

#include <array>

#include <fmt/format.h>

#include "common/result/result.hpp"
#include "lib/log.hpp"

namespace quillmark_lib::migration_repair {
namespace {

struct Trigger {
    std::string_view name;
    // Written as SQLite keeps it in sqlite_master (single spaces, no IF NOT EXISTS), so the
    // stored text compares equal to this build's.
    std::string_view create_sql;
};

constexpr std::string_view create_table =
    "CREATE TABLE IF NOT EXISTS velmora_offline_sale_counts (status TEXT PRIMARY KEY, n INTEGER NOT NULL) "
    "WITHOUT ROWID";

constexpr std::array<Trigger, 3> triggers = {{
    {"velmora_tr_offline_sale_counts_insert",
     "CREATE TRIGGER velmora_tr_offline_sale_counts_insert AFTER INSERT ON offline_sale BEGIN "
     "INSERT INTO velmora_offline_sale_counts (status, n) VALUES (NEW.status, 1) "
     "ON CONFLICT (status) DO UPDATE SET n = n + 1; END"},
    {"velmora_tr_offline_sale_counts_delete",
     "CREATE TRIGGER velmora_tr_offline_sale_counts_delete AFTER DELETE ON offline_sale BEGIN "
     "UPDATE velmora_offline_sale_counts SET n = n - 1 WHERE status = OLD.status; END"},
    {"velmora_tr_offline_sale_counts_status",
     "CREATE TRIGGER velmora_tr_offline_sale_counts_status AFTER UPDATE OF status ON offline_sale "
     "WHEN OLD.status IS NOT NEW.status BEGIN "
     "UPDATE velmora_offline_sale_counts SET n = n - 1 WHERE status = OLD.status; "
     "INSERT INTO velmora_offline_sale_counts (status, n) VALUES (NEW.status, 1) "
     "ON CONFLICT (status) DO UPDATE SET n = n + 1; END"},
}};

enum class Found { none, some, all };

// found: whether the table and the triggers are all there as this build makes them, or none
// of them is there at all (a file this build has not started yet).
db::DbResult<Found> found(const db::Pool& pool) {
    const auto rows =
        QM_TRY(pool.fetch_all("SELECT type, name, sql FROM sqlite_master WHERE name IN (?, ?, ?, ?)",
                              {sale_counts_table, triggers[0].name, triggers[1].name, triggers[2].name}));
    if (rows.empty()) return Found::none;
    std::size_t as_made = 0;
    for (const db::Row& row : rows) {
        const auto type = row.opt_text("type");
        const auto name = row.opt_text("name");
        if (type == "table" && name == sale_counts_table) ++as_made;
        for (const Trigger& trigger : triggers)
            if (type == "trigger" && name == trigger.name && row.opt_text("sql") == trigger.create_sql)
                ++as_made;
    }
    return as_made == 1 + triggers.size() ? Found::all : Found::some;
}

}  // namespace

db::DbResult<void> ensure_sale_counts(const db::Pool& pool) {
    const Found now = QM_TRY(found(pool));
    if (now == Found::all) return {};
    // Only an outside change of the schema leaves a part of them: the counts may have missed
    // changes since.
    if (now == Found::some)
        log::warn(log::migration_repair_target,
                  "Contadores de ventas por estado incompletos o distintos; recontando la bandeja");

    auto tx = QM_TRY(pool.begin());
    QM_TRY_VOID(tx.execute(create_table));
    for (const Trigger& trigger : triggers) {
        QM_TRY_VOID(tx.execute(fmt::format("DROP TRIGGER IF EXISTS {}", trigger.name)));
        QM_TRY_VOID(tx.execute(trigger.create_sql));
    }
    QM_TRY_VOID(tx.execute("DELETE FROM velmora_offline_sale_counts"));
    QM_TRY_VOID(tx.execute(
        "INSERT INTO velmora_offline_sale_counts (status, n) SELECT status, COUNT(*) FROM offline_sale "
        "GROUP BY status"));
    return tx.commit();
}

}  // namespace quillmark_lib::migration_repair
