// commands::diagnose: the diagnosis of the local store and its safe reset.
//
// The diagnosis answers even when the database did not start; then only the path is real.
// A damaged file is answered the same way (dbOk false, the damage in dbError), so that the
// page shows its database notice instead of failing later on the damaged pages. The damage
// is the pool's kept outcome (db/integrity.hpp): the whole-file check runs once per run in
// the background, and again after a statement meets a corruption error; a diagnosis waits
// only for a check that is due, so the page shell's diagnosis on every navigation costs its
// few counting statements.
// The safe reset clears only what the server can give again (catalogue, parked carts, keys).
#include "commands/commands.hpp"
#include "commands/records.hpp"
#include "commands/sale_rows.hpp"
#include "commands/text.hpp"
#include "data_migration/data_migration.hpp"
#include "db/integrity.hpp"
#include "db/paths.hpp"
#include "lib/version.hpp"

namespace quillmark_lib::commands {
namespace {

constexpr std::string_view damaged_prefix = "Base de datos dañada: ";

}  // namespace

CommandResult pos_diagnose(const CommandEnv& env, const ArgsObject& /*args*/) {
    PosDiagnose d;
    if (auto path = db::pos_db_path()) d.db_path = utf8_lossy(path->string());
    auto pool = require_pool(env.db);
    if (!pool) {
        d.db_error = pool.error();
        return d.to_json();
    }
    if (auto problem = pool->integrity().damage(*pool)) {
        d.db_error = std::string(damaged_prefix) + *problem;
        return d.to_json();
    }
    if (auto row = pool->fetch_one("SELECT COUNT(*) AS c FROM catalog_cache"))
        d.catalog_product_count = row->int64("c").value_or(0);
    auto shift = QM_TRY(pool->fetch_optional(
        "SELECT id FROM shift_local WHERE closed_at IS NULL OR trim(closed_at) = '' ORDER BY opened_at DESC "
        "LIMIT 1"));
    const auto counts = QM_TRY(read_sale_counts(*pool));
    d.offline_sales_pending = counts.pending;
    d.offline_sales_syncing = counts.syncing;
    d.offline_sales_failed = counts.failed;
    if (shift) {
        auto id = QM_TRY(shift->text("id"));
        d.has_active_shift = true;
        d.active_shift_id = std::move(id);
    }
    d.app_version = std::string(app_version);
    if (auto version = data_migration::read_kv_value(*pool, "app_data_version"); version && *version)
        d.app_data_version = data_migration::parse_data_version(**version);
    if (auto error = data_migration::read_kv_value(*pool, "last_migration_error"); error)
        d.last_migration_error = *error;
    d.db_ok = true;
    return d.to_json();
}

CommandResult pos_factory_reset_safe(const CommandEnv& env, const ArgsObject& /*args*/) {
    auto pool = QM_TRY(require_pool(env.db));
    QM_TRY_VOID(data_migration::safe_factory_reset(pool));
    return null_json();
}

}  // namespace quillmark_lib::commands
