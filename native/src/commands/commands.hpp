// commands::commands: the thirty task commands, one function each, grouped by family in
// the files named beside each group. The dispatcher's table (lib/command_table.cpp) calls
// them; each reads its arguments first, then the database (see commands/frame.hpp).
#pragma once

#include "commands/frame.hpp"

namespace quillmark_lib::commands {

// sales_outbox.cpp
CommandResult pos_save_sale(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_delete_sale(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_list_by_shift(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_list_failed(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_requeue_failed(const CommandEnv& env, const ArgsObject& args);
// cash.cpp
CommandResult pos_sum_cash_by_shift(const CommandEnv& env, const ArgsObject& args);
// upload.cpp
CommandResult pos_lock_pending(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_lock_one(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_release_lock(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_mark_synced(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_mark_failed(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_bump_attempts(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_fail_exhausted(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_count_status(const CommandEnv& env, const ArgsObject& args);
// shifts.cpp
CommandResult pos_save_shift(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_close_shift(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_get_active_shift(const CommandEnv& env, const ArgsObject& args);
// parked.cpp
CommandResult pos_parked_list(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_parked_upsert(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_parked_delete(const CommandEnv& env, const ArgsObject& args);
// catalog.cpp
CommandResult pos_catalog_all(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_catalog_replace(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_catalog_touch(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_catalog_meta(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_catalog_invalidate_for_tenant(const CommandEnv& env, const ArgsObject& args);
// diagnose.cpp
CommandResult pos_diagnose(const CommandEnv& env, const ArgsObject& args);
CommandResult pos_factory_reset_safe(const CommandEnv& env, const ArgsObject& args);
// update_commands.cpp
CommandResult check_update(const CommandEnv& env, const ArgsObject& args);
CommandResult download_update(const CommandEnv& env, const ArgsObject& args);
CommandResult install_update(const CommandEnv& env, const ArgsObject& args);

// not_available_yet: the answer of a command whose body is not written yet.
[[nodiscard]] CommandResult not_available_yet(std::string_view command);

}  // namespace quillmark_lib::commands
