// migration_repair::query_indexes: creating the outbox query indexes.
#include "migration_repair/query_indexes.hpp"

namespace quillmark_lib::migration_repair {

db::DbResult<void> ensure_query_indexes(const db::Pool& pool) {
    // Each index helps on its own, so one that cannot be made does not keep the others away.
    db::DbResult<void> first_failure;
    for (const QueryIndex& index : query_indexes)
        if (auto made = pool.execute(index.create_sql); !made && first_failure)
            first_failure = tl::make_unexpected(made.error());
    return first_failure;
}

}  // namespace quillmark_lib::migration_repair
