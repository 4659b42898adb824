// commands::cash: the cash total of a shift, read from the payments of its stored sales.
//
// Bodies not written yet read their arguments (so argument errors are exact already) and
// answer that they are not available yet.
#include "commands/commands.hpp"

namespace quillmark_lib::commands {

CommandResult pos_sum_cash_by_shift(const CommandEnv& env, const ArgsObject& args) {
    auto shift_id = read_text(args, "shiftId");
    if (!shift_id) return tl::make_unexpected(shift_id.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_sum_cash_by_shift");
}

}  // namespace quillmark_lib::commands
