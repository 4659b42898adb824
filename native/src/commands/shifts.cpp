// commands::shifts: shifts opened on this terminal.
//
// Bodies not written yet read their arguments (so argument errors are exact already) and
// answer that they are not available yet.
#include "commands/commands.hpp"
#include "commands/records.hpp"

namespace quillmark_lib::commands {

CommandResult pos_save_shift(const CommandEnv& env, const ArgsObject& args) {
    auto shift = read_record<ShiftLocalDto>(args, "shift");
    if (!shift) return tl::make_unexpected(shift.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_save_shift");
}

CommandResult pos_close_shift(const CommandEnv& env, const ArgsObject& args) {
    auto shift_id = read_text(args, "shiftId");
    if (!shift_id) return tl::make_unexpected(shift_id.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_close_shift");
}

CommandResult pos_get_active_shift(const CommandEnv& env, const ArgsObject& /*args*/) {
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_get_active_shift");
}

}  // namespace quillmark_lib::commands
