// migration_repair::sale_counts: the number of outbox sales in each status, kept by triggers
// on offline_sale, so the upload indicator and the diagnosis read a few rows instead of
// counting the outbox, whatever its size.
//
// Invariant: in every committed state, the count of a status is the number of offline_sale
// rows in that status. Each trigger runs inside the statement that changes the row, so the
// counts commit or roll back with it, for every writer of the file (an older build and an
// outside tool included). A REPLACE would delete a row without its delete trigger, which is
// one more reason no statement of the program replaces a sale.
//
// Like the query indexes, the table and its triggers are made at start-up, not by a
// migration, so that a build that knows only the five migrations still opens the file. When
// the table or a trigger is missing or differs from this build's text (a first start, or an
// outbox rebuilt by an outside tool), all of them are made again and the counts taken afresh
// from the rows, in one transaction; otherwise the start-up reads only the schema.
#pragma once

#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "db/pool.hpp"

namespace quillmark_lib::migration_repair {

// sale_counts_table: one row per status seen, (status, n); a status no sale has may be
// missing or hold 0.
inline constexpr std::string_view sale_counts_table = "velmora_offline_sale_counts";

// ensure_sale_counts: makes the counts table and its triggers when any is missing or
// different, counting the outbox again; answers the first failure, with nothing changed.
[[nodiscard]] db::DbResult<void> ensure_sale_counts(const db::Pool& pool);

}  // namespace quillmark_lib::migration_repair
