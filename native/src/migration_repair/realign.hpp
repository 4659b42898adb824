// migration_repair::realign: rewrites the stored checksum of every applied migration with
// the checksum of this build's text, after the runner reported a modified migration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "db/migrate.hpp"

namespace quillmark_lib::migration_repair {

// realign_migration_checksums: `reported_version` is the version the runner named.
[[nodiscard]] db::DbResult<void> realign_migration_checksums(const db::Pool& pool,
                                                             const std::vector<db::Migration>& migrations,
                                                             std::int64_t reported_version);

}  // namespace quillmark_lib::migration_repair
