// db::init: makes the local database ready before the first command runs.
//
// The steps run strictly in order: path, pool, migrations (with one checksum realignment
// when needed), schema repair, outbox query indexes and sale counts, version clean-up, data
// migration (with one safe reset and retry), reset of sales left 'syncing'. Invariant: when
// it answers the pool, no sale is left in 'syncing' from an earlier run; a passing failure
// (busy, locked, disk full, I/O) never leads to the reset, so it cannot cost parked carts or
// the catalogue.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <tl/expected.hpp>

#include "db/sqlite.hpp"

#include "db/pool.hpp"

namespace quillmark_lib::db {

inline constexpr std::size_t max_pool_connections = 5;

// reset_orphaned_uploads: puts every sale left 'syncing' back to 'pending'; only the page
// locks sales for upload, so once a page has ended, every such lock is an orphan. Answers the
// number of sales reset.
[[nodiscard]] DbResult<std::int64_t> reset_orphaned_uploads(const Pool& pool);

// init_database: the whole start-up on the platform's database path.
[[nodiscard]] DbResult<Pool> init_database();

// init_database_at: the same start-up on the given file (tests shorten the busy time-out).
[[nodiscard]] DbResult<Pool> init_database_at(const std::filesystem::path& file,
                                              ConnectionOptions connection = {});

}  // namespace quillmark_lib::db
