// quillmark_lib::dispatch: the setup step and the command dispatcher.
//
// Invariant: DbState is stored by setup_app before the first command can be dispatched;
// every dispatched call is answered exactly once (inline commands at once, on the calling
// thread; task commands from a worker thread).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "commands/frame.hpp"
#include "deskhost/app_handle.hpp"

namespace quillmark_lib {

struct CommandReply {
    bool ok;
    std::string payload;  // compact JSON when ok, else the error text
};
using ReplyFn = std::function<void(CommandReply)>;

// dispatch_command: answers inline commands at once, starts the others as tasks.
void dispatch_command(deskhost::AppHandle& app, std::string_view name, std::string_view args_json,
                      ReplyFn reply);

// setup_app: blocking database start-up, the whole-file check started in the background
// (db/integrity.hpp), DbState stored, window icon set.
void setup_app(deskhost::AppHandle& app);

// dispatch_with_state: dispatch_command over a given DbState (the stored one is not used).
void dispatch_with_state(std::shared_ptr<const commands::DbState> db, deskhost::AppHandle& app,
                         std::string_view name, std::string_view args_json, ReplyFn reply);

// run_guarded: the body's answer, or an error text when it escapes with an exception, so
// that every task answers exactly once.
[[nodiscard]] CommandReply run_guarded(std::string_view name,
                                       const std::function<commands::CommandResult()>& body);

// start_database: the database start-up, run on the task runtime and waited for.
[[nodiscard]] commands::DbState start_database();

// stored_db_state: the DbState that setup_app stored, or nullptr before that.
[[nodiscard]] std::shared_ptr<const commands::DbState> stored_db_state();

}  // namespace quillmark_lib
