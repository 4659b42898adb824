// db::migrate: the runner's steps, in order: bookkeeping table, partial rows, unknown
// versions, then each migration (checked when applied, applied when not).
#include "db/migrate.hpp"

#include <chrono>
#include <map>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "db/embedded_migrations.hpp"

namespace quillmark_lib::db {
namespace {

MigrateError other(std::string message) {
    return {MigrateError::Kind::Other, 0, std::move(message)};
}

tl::unexpected<MigrateError> runner_failure(const std::string& sql_error) {
    return tl::unexpected(other(fmt::format("while executing migrations: {}", sql_error)));
}

tl::unexpected<MigrateError> migration_failure(std::int64_t version, const std::string& sql_error) {
    return tl::unexpected(other(fmt::format("while executing migration {}: {}", version, sql_error)));
}

}  // namespace

Blob sha384(std::string_view bytes) {
    Blob out;
    out.bytes.resize(48);
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), out.bytes.data(), &len, EVP_sha384(), nullptr);
    out.bytes.resize(len);
    return out;
}

Migration make_migration(std::int64_t version, std::string description, std::string sql) {
    Migration m{version, std::move(description), std::move(sql), {}};
    m.checksum = sha384(m.sql);
    return m;
}

const std::vector<Migration>& embedded_migrations() {
    static const std::vector<Migration> all = [] {
        std::vector<Migration> out;
        for (const auto& f : embedded_migration_files())
            out.push_back(make_migration(f.version, std::string(f.description), std::string(f.sql)));
        return out;
    }();
    return all;
}

MigrateResult run_migrations(const Pool& pool, const std::vector<Migration>& migrations) {
    auto lease = pool.acquire();
    if (!lease) return runner_failure(lease.error());
    Connection& conn = **lease;

    const std::string table(migrations_table);
    auto created = conn.execute(
        fmt::format("CREATE TABLE IF NOT EXISTS {} (version BIGINT PRIMARY KEY, description TEXT NOT NULL, "
                    "installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, "
                    "checksum BLOB NOT NULL, execution_time BIGINT NOT NULL)",
                    table));
    if (!created) return runner_failure(created.error());

    auto partial = conn.fetch_optional(
        fmt::format("SELECT version FROM {} WHERE success = false ORDER BY version LIMIT 1", table));
    if (!partial) return runner_failure(partial.error());
    if (*partial) {
        auto version = (*partial)->int64("version");
        if (!version) return runner_failure(version.error());
        return tl::unexpected(other(fmt::format(
            "migration {} is partially applied; fix its effects and remove its row from the {} table",
            *version, table)));
    }

    auto rows = conn.fetch_all(fmt::format("SELECT version, checksum FROM {} ORDER BY version", table));
    if (!rows) return runner_failure(rows.error());
    std::map<std::int64_t, Blob> applied;
    for (const Row& row : *rows) {
        auto version = row.int64("version");
        if (!version) return runner_failure(version.error());
        const SqlValue* sum = row.get("checksum");
        Blob stored;
        if (const auto* b = std::get_if<Blob>(sum))
            stored = *b;
        else if (const auto* t = std::get_if<std::string>(sum))
            stored.bytes.assign(t->begin(), t->end());
        applied.emplace(*version, std::move(stored));
    }

    for (const auto& [version, checksum] : applied) {
        bool known = false;
        for (const auto& m : migrations) known = known || m.version == version;
        if (!known)
            return tl::unexpected(other(fmt::format(
                "migration {} was previously applied but is missing in the resolved migrations", version)));
    }

    for (const Migration& m : migrations) {
        auto found = applied.find(m.version);
        if (found != applied.end()) {
            if (found->second != m.checksum)
                return tl::unexpected(MigrateError{
                    MigrateError::Kind::Modified, m.version,
                    fmt::format("migration {} was previously applied but has been modified", m.version)});
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        // Only a failure of the migration's own text names the migration; the begin, the
        // bookkeeping row and the commit are the runner's own statements.
        auto began = conn.execute("BEGIN IMMEDIATE");
        if (!began) return runner_failure(began.error());
        if (auto ran = conn.execute_script(m.sql); !ran) {
            (void)conn.execute("ROLLBACK");
            return migration_failure(m.version, ran.error());
        }
        auto recorded = conn.execute(
            fmt::format("INSERT INTO {} (version, description, success, checksum, execution_time) "
                        "VALUES (?, ?, TRUE, ?, -1)",
                        table),
            {m.version, m.description, m.checksum});
        if (!recorded) {
            (void)conn.execute("ROLLBACK");
            return runner_failure(recorded.error());
        }
        if (auto committed = conn.execute("COMMIT"); !committed) {
            (void)conn.execute("ROLLBACK");
            return runner_failure(committed.error());
        }
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started)
                .count();
        auto timed = conn.execute(fmt::format("UPDATE {} SET execution_time = ? WHERE version = ?", table),
                                  {static_cast<std::int64_t>(elapsed), m.version});
        if (!timed) return runner_failure(timed.error());
    }
    return {};
}

}  // namespace quillmark_lib::db
