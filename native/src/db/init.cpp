// db::init: the start-up sequence and its log lines.
#include "db/init.hpp"

#include "common/result/result.hpp"
#include "data_migration/data_migration.hpp"
#include "db/failure.hpp"
#include "db/migrate.hpp"
#include "db/paths.hpp"
#include "lib/log.hpp"
#include "migration_repair/query_indexes.hpp"
#include "migration_repair/realign.hpp"
#include "migration_repair/repair.hpp"
#include "migration_repair/sale_counts.hpp"

namespace quillmark_lib::db {
namespace {

DbResult<void> migrate_with_realign(const Pool& pool) {
    const auto& migrations = embedded_migrations();
    auto first = run_migrations(pool, migrations);
    if (first) return {};
    if (first.error().kind != MigrateError::Kind::Modified) return tl::make_unexpected(first.error().message);
    if (auto realigned =
            migration_repair::realign_migration_checksums(pool, migrations, first.error().version);
        !realigned)
        return realigned;
    auto second = run_migrations(pool, migrations);
    if (!second) return tl::make_unexpected(second.error().message);
    return {};
}

void migrate_data(const Pool& pool) {
    auto first = data_migration::run_data_migration(pool);
    if (first) return;
    log::error(log::db_target, "Migración de datos local falló: {}", first.error());
    (void)data_migration::record_migration_error(pool, first.error());
    // The reset is for data the migration cannot read; a lock or a full disk passes, and the
    // next start tries again with the data intact.
    if (is_passing_failure(first.error())) return;
    if (auto reset = data_migration::safe_factory_reset(pool); !reset) {
        log::error(log::db_target, "Factory reset seguro falló: {}", reset.error());
        return;
    }
    auto retry = data_migration::run_data_migration(pool);
    if (retry) return;
    log::error(log::db_target, "Reintento de migración tras reset falló: {}", retry.error());
    (void)data_migration::record_migration_error(pool, retry.error());
}

DbResult<Pool> start_at(const std::filesystem::path& file, ConnectionOptions connection);

}  // namespace

DbResult<Pool> init_database() {
    auto path = QM_TRY(pos_db_path());
    return init_database_at(path);
}

DbResult<Pool> init_database_at(const std::filesystem::path& file, ConnectionOptions connection) {
    auto started = start_at(file, connection);
    if (started) return started;
    // SQLite words a full disk as a plain I/O error (the shared-memory file cannot grow).
    auto room = free_bytes(file.parent_path());
    if (room && is_full_disk_failure(started.error(), *room))
        return tl::make_unexpected(started.error() + std::string(full_disk_note));
    return started;
}

namespace {

DbResult<Pool> start_at(const std::filesystem::path& file, ConnectionOptions connection) {
    log::info(log::db_target, "POS DB path: {}", file.string());
    PoolOptions options;
    options.path = file.string();
    options.max_connections = max_pool_connections;
    options.connection = connection;
    Pool pool = QM_TRY(Pool::create(std::move(options)));
    auto stop = [&pool](std::string error) -> DbResult<Pool> {
        pool.close();
        return tl::make_unexpected(std::move(error));
    };

    if (auto migrated = migrate_with_realign(pool); !migrated) return stop(migrated.error());

    if (auto repaired = migration_repair::repair_local_schema(pool); !repaired) {
        log::error(log::db_target, "Saneo de esquema local falló: {}", repaired.error());
        return stop(repaired.error());
    }
    // The indexes only make the outbox queries fast; the answers are the same without them.
    if (auto indexed = migration_repair::ensure_query_indexes(pool); !indexed)
        log::error(log::db_target, "No se pudieron crear los índices de consulta: {}", indexed.error());
    // Unlike the indexes, the counts are answers: without them the upload indicator and the
    // diagnosis would be wrong, so the start stops as for the repair.
    if (auto counted = migration_repair::ensure_sale_counts(pool); !counted) {
        log::error(log::db_target, "No se pudieron preparar los contadores de ventas: {}", counted.error());
        return stop(counted.error());
    }

    if (auto cleaned = data_migration::clear_catalog_on_version_change(pool); !cleaned)
        log::error(log::db_target, "Limpieza post-actualización falló: {}", cleaned.error());

    migrate_data(pool);

    auto reset = reset_orphaned_uploads(pool);
    if (!reset) return stop(reset.error());
    if (*reset != 0)
        log::info(log::db_target, "Reset de ventas huérfanas en estado 'syncing' al arrancar: {} filas",
                  *reset);
    return pool;
}

}  // namespace

DbResult<std::int64_t> reset_orphaned_uploads(const Pool& pool) {
    return pool.execute("UPDATE offline_sale SET status='pending' WHERE status='syncing'");
}

}  // namespace quillmark_lib::db
