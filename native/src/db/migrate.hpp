// db::migrate: the versioned migration runner and its bookkeeping table.
//
// Each migration is applied at most once, inside its own transaction together with its
// bookkeeping row. Invariant: a recorded row's checksum is the SHA-384 of the exact SQL
// bytes that were applied; a mismatch is reported (with its version) and never hidden.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "common/result/result.hpp"

#include "db/pool.hpp"

namespace quillmark_lib::db {

inline constexpr std::string_view migrations_table = "_schema_migrations";

struct Migration {
    std::int64_t version = 0;
    std::string description;
    std::string sql;
    Blob checksum;  // SHA-384 of sql, 48 bytes
};

struct MigrateError {
    enum class Kind { Modified, Other };
    Kind kind = Kind::Other;
    std::int64_t version = 0;  // meaningful for Modified
    std::string message;
};

// MigrateResult: every migration applied, or the first that could not be.
using MigrateResult = common::result::Result<void, MigrateError>;

// sha384: the 48-byte digest of the bytes.
[[nodiscard]] Blob sha384(std::string_view bytes);

// make_migration: a migration with its checksum computed.
[[nodiscard]] Migration make_migration(std::int64_t version, std::string description, std::string sql);

// embedded_migrations: the program's migrations in ascending version order.
[[nodiscard]] const std::vector<Migration>& embedded_migrations();

// run_migrations: applies every migration not yet recorded, on one connection of the pool.
[[nodiscard]] MigrateResult run_migrations(const Pool& pool, const std::vector<Migration>& migrations);

}  // namespace quillmark_lib::db
