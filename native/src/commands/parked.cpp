// commands::parked: carts parked on hold.
//
// Bodies not written yet read their arguments (so argument errors are exact already) and
// answer that they are not available yet.
#include "commands/commands.hpp"
#include "commands/records.hpp"

namespace quillmark_lib::commands {

CommandResult pos_parked_list(const CommandEnv& env, const ArgsObject& args) {
    auto shift_id = read_text(args, "shiftId");
    if (!shift_id) return tl::make_unexpected(shift_id.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_parked_list");
}

CommandResult pos_parked_upsert(const CommandEnv& env, const ArgsObject& args) {
    auto parked = read_record<ParkedSaleDto>(args, "parked");
    if (!parked) return tl::make_unexpected(parked.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_parked_upsert");
}

CommandResult pos_parked_delete(const CommandEnv& env, const ArgsObject& args) {
    auto id = read_text(args, "id");
    if (!id) return tl::make_unexpected(id.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_parked_delete");
}

}  // namespace quillmark_lib::commands
