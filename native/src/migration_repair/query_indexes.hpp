// migration_repair::query_indexes: the outbox indexes the read and exhaustion queries need,
// created at every start when missing.
//
// They live outside the five migrations so that a database written by this build still opens
// in a build that knows only those five (its checksums stay untouched); an older build simply
// keeps them up to date. Invariant: none of them is ordered by (status, attempts), because such
// an index would take the upload pick away from the (status, created_at) order it walks.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "db/pool.hpp"

namespace quillmark_lib::migration_repair {

struct QueryIndex {
    std::string_view name;
    std::string_view create_sql;
};

// query_indexes: the ensured indexes, with the statements that create them when missing.
inline constexpr std::array<QueryIndex, 3> query_indexes = {{
    // A shift's sales in creation order: cash by shift and the shift list.
    {"velmora_ix_offline_sale_shift_created",
     "CREATE INDEX IF NOT EXISTS velmora_ix_offline_sale_shift_created ON offline_sale(shift_id, "
     "created_at)"},
    // The narrowest index on the status, so a count per status walks as few pages as it can.
    {"velmora_ix_offline_sale_status",
     "CREATE INDEX IF NOT EXISTS velmora_ix_offline_sale_status ON offline_sale(status)"},
    // Only sales that used up their attempts: the exhaustion update finds them without reading
    // the pending ones, and the index costs nothing while no sale is there.
    {"velmora_ix_offline_sale_exhausted",
     "CREATE INDEX IF NOT EXISTS velmora_ix_offline_sale_exhausted ON offline_sale(status) WHERE attempts >= "
     "10"},
}};

// ensure_query_indexes: creates every missing query index it can; answers the first failure.
[[nodiscard]] db::DbResult<void> ensure_query_indexes(const db::Pool& pool);

}  // namespace quillmark_lib::migration_repair
