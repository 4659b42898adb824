// migration_repair::repair: adds back the columns and the parked-cart table that a database
// changed outside the program may lack. It never removes or alters what exists.
//
// Table and column names reach SQL text only after is_safe_identifier has passed them.
#pragma once

#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "db/pool.hpp"

namespace quillmark_lib::migration_repair {

// is_safe_identifier: non-empty and only ASCII letters, digits and '_'.
[[nodiscard]] bool is_safe_identifier(std::string_view name);

// table_exists: whether a table of exactly this name exists.
[[nodiscard]] db::DbResult<bool> table_exists(const db::Pool& pool, std::string_view table);

// ensure_column: adds the column when the table exists and has no column of that name.
// Names compare as SQLite compares them (ASCII case-insensitive).
[[nodiscard]] db::DbResult<void> ensure_column(const db::Pool& pool, std::string_view table,
                                               std::string_view column, std::string_view definition);

// repair_local_schema: the whole repair list, in order; stops at the first failure.
[[nodiscard]] db::DbResult<void> repair_local_schema(const db::Pool& pool);

}  // namespace quillmark_lib::migration_repair
