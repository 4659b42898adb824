// commands::diagnose: the diagnosis of the local store and its safe reset.
//
// Bodies not written yet read their arguments (so argument errors are exact already) and
// answer that they are not available yet.
#include "commands/commands.hpp"

namespace quillmark_lib::commands {

CommandResult pos_diagnose(const CommandEnv& /*env*/, const ArgsObject& /*args*/) {
    return not_available_yet("pos_diagnose");
}

CommandResult pos_factory_reset_safe(const CommandEnv& env, const ArgsObject& /*args*/) {
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_factory_reset_safe");
}

}  // namespace quillmark_lib::commands
