// commands::frame: what every command body shares: DbState, the pool requirement, the
// current-time text, and the signature of a body.
//
// How a command body is written (one file per command family, e.g. sales_outbox.cpp):
//
//     CommandResult pos_release_lock(const CommandEnv& env, const ArgsObject& args) {
//         auto local_id = QM_TRY(read_text(args, "localId"));  // 1. arguments, in table order
//         auto pool = QM_TRY(require_pool(env.db));             // 2. then the database
//         QM_TRY_VOID(pool.execute("UPDATE offline_sale SET status='pending' WHERE local_id = ?",
//                                  {local_id}));                // 3. bound parameters only
//         return null_json();                                   // 4. compact JSON answer
//     }
//
// - A fallible step is one line: QM_TRY / QM_TRY_VOID (common/result/result.hpp) answer
//   the step's error text as the command's.
// - Arguments come first so that a bad argument is reported even while the database is
//   unavailable; read them with commands/args.hpp, records with commands/records.hpp.
// - Several writes go in one `pool->begin()` transaction (BEGIN IMMEDIATE); leaving the scope
//   without `commit()` rolls it back. Errors from the db layer are already the display texts.
// - Take `utc_now_text()` once per command and bind the same text everywhere it stores "now".
// - A body never throws on purpose and never logs; the dispatcher answers an escaped
//   exception with an error text so that the call is never left pending.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <variant>

#include <tl/expected.hpp>

#include "commands/args.hpp"
#include "common/result/result.hpp"
#include "db/pool.hpp"
#include "deskhost/app_handle.hpp"

namespace quillmark_lib::commands {

// DbState: the database start-up's outcome, stored once and only read afterwards.
class DbState {
public:
    static DbState ready(db::Pool pool) { return DbState(std::move(pool)); }
    static DbState failed(std::string error) { return DbState(std::move(error)); }

    bool ok() const { return std::holds_alternative<db::Pool>(state_); }
    const db::Pool* pool() const { return std::get_if<db::Pool>(&state_); }
    // error: the start-up error text; empty when the database started.
    const std::string& error() const;

private:
    explicit DbState(db::Pool pool) : state_(std::move(pool)) {}
    explicit DbState(std::string error) : state_(std::move(error)) {}
    std::variant<db::Pool, std::string> state_;
};

// CommandEnv: the injected parameters of a command (`db` and `app`).
struct CommandEnv {
    const DbState& db;
    deskhost::AppHandle& app;
};

// CommandResult: compact JSON text of the answer, or the error text.
using CommandResult = db::DbResult<std::string>;
using CommandFn = CommandResult (*)(const CommandEnv&, const ArgsObject&);

// require_pool: the pool, or "Base de datos no disponible: {}" with the start-up error.
[[nodiscard]] db::DbResult<db::Pool> require_pool(const DbState& db);

// format_rfc3339: UTC as YYYY-MM-DDTHH:MM:SS[.fff|.ffffff|.fffffffff]+00:00.
[[nodiscard]] std::string format_rfc3339(std::chrono::sys_time<std::chrono::nanoseconds> t);
[[nodiscard]] std::chrono::sys_time<std::chrono::nanoseconds> utc_now();
[[nodiscard]] std::string utc_now_text();

inline std::string null_json() {
    return "null";
}

// placeholders: "?,?,?" for n values, the only statement text built at run time.
[[nodiscard]] std::string placeholders(std::size_t n);

}  // namespace quillmark_lib::commands
