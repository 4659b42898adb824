// migration_repair::realign: one statement per applied version, outside any transaction.
#include "migration_repair/realign.hpp"

#include <set>

#include <fmt/format.h>

#include "common/result/result.hpp"
#include "lib/log.hpp"
#include "migration_repair/repair.hpp"

namespace quillmark_lib::migration_repair {

// Overwrites the stored checksum of each migration that is both recorded in the database and
// present in the given list. The applied versions are read first, then updated one by one, so a
// failure part-way leaves the earlier updates in place; a repeat writes the same values again. The
// reported version only reaches the log and does not narrow the work.
db::DbResult<void> realign_migration_checksums(const db::Pool& pool,
                                               const std::vector<db::Migration>& migrations,
                                               std::int64_t reported_version) {
    log::warn(log::migration_repair_target,
              "La migración {} cambió desde que se aplicó; realineando las sumas de verificación guardadas",
              reported_version);
    if (!QM_TRY(table_exists(pool, db::migrations_table))) return {};

    const auto rows = QM_TRY(pool.fetch_all(fmt::format("SELECT version FROM {}", db::migrations_table)));
    std::set<std::int64_t> applied;
    for (const db::Row& row : rows) applied.insert(QM_TRY(row.int64("version")));

    for (const db::Migration& m : migrations) {
        // With versions 1 to 3 recorded and 1 to 5 given, 4 and 5 are skipped.
        if (!applied.count(m.version)) continue;
        const auto changed = QM_TRY(
            pool.execute(fmt::format("UPDATE {} SET checksum = ? WHERE version = ?", db::migrations_table),
                         {m.checksum, m.version}));
        if (changed != 0)
            log::info(log::migration_repair_target, "Suma de verificación de la migración {} actualizada",
                      m.version);
    }
    return {};
}

}  // namespace quillmark_lib::migration_repair
