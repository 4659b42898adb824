// quillmark_lib::dispatch: name lookup, the task frame around each body, and setup_app.
#include "lib/dispatch.hpp"

#include <atomic>
#include <future>
#include <mutex>

#include <fmt/format.h>

#include "commands/text.hpp"
#include "common/result/result.hpp"
#include "db/init.hpp"
#include "db/integrity.hpp"
#include "lib/command_table.hpp"
#include "lib/log.hpp"
#include "lib/runtime.hpp"
#include "lib/window_icon.hpp"

namespace quillmark_lib {
namespace {

std::mutex state_mutex;
std::shared_ptr<const commands::DbState> state;

commands::CommandResult run_body(const CommandEntry& entry, const commands::DbState& db,
                                 deskhost::AppHandle& app, std::string_view args_json) {
    const auto args = QM_TRY(commands::ArgsObject::parse(entry.name, args_json));
    return entry.body(commands::CommandEnv{db, app}, args);
}

// start_integrity_check: the run's whole-file check, off the start-up path. It reads every
// page, so it goes to the blocking pool; the first diagnosis waits for it if it is still
// running (db/integrity.hpp).
void start_integrity_check(const db::Pool& pool) {
    runtime::spawn_blocking([pool] {
        try {
            pool.integrity().check_if_due(pool);
        } catch (...) {
            // Out of memory: the check stays due and the first diagnosis runs it.
        }
    });
}

}  // namespace

void dispatch_with_state(std::shared_ptr<const commands::DbState> db, deskhost::AppHandle& app,
                         std::string_view name, std::string_view args_json, ReplyFn reply) {
    const CommandEntry* entry = find_command(name);
    if (!entry) {
        // The name comes from the page as bytes; the answer must stay valid UTF-8.
        reply({false, fmt::format("Command {} not found", commands::utf8_lossy(name))});
        return;
    }
    if (!entry->inline_json.empty()) {
        reply({true, std::string(entry->inline_json)});
        return;
    }
    if (args_json.size() > entry->max_args_bytes) {
        reply({false, fmt::format("El mensaje para {} es demasiado grande ({} bytes; el máximo es {} bytes): "
                                  "no se guardó nada.",
                                  entry->name, args_json.size(), entry->max_args_bytes)});
        return;
    }
    runtime::spawn(
        [entry, db = std::move(db), &app, args = std::string(args_json), reply = std::move(reply)] {
            CommandReply answer = run_guarded(entry->name, [&]() -> commands::CommandResult {
                if (!db)
                    return tl::make_unexpected(
                        fmt::format("state not managed for field `db` on command `{}`", entry->name));
                return run_body(*entry, *db, app, args);
            });
            try {
                reply(std::move(answer));
            } catch (...) {
                // The reply channel is the host's; nothing else can be told.
            }
        });
}

CommandReply run_guarded(std::string_view name, const std::function<commands::CommandResult()>& body) {
    try {
        auto result = body();
        if (result) return {true, std::move(*result)};
        return {false, std::move(result.error())};
    } catch (const std::exception& e) {
        return {false, fmt::format("Error interno en el comando {}: {}", name, e.what())};
    } catch (...) {
        return {false, fmt::format("Error interno en el comando {}", name)};
    }
}

void dispatch_command(deskhost::AppHandle& app, std::string_view name, std::string_view args_json,
                      ReplyFn reply) {
    dispatch_with_state(stored_db_state(), app, name, args_json, std::move(reply));
}

commands::DbState start_database() {
    std::promise<tl::expected<db::Pool, std::string>> done;
    auto outcome = done.get_future();
    runtime::spawn([&done] {
        try {
            done.set_value(db::init_database());
        } catch (const std::exception& e) {
            done.set_value(
                tl::make_unexpected(fmt::format("Error interno al iniciar la base de datos: {}", e.what())));
        } catch (...) {
            done.set_value(tl::make_unexpected(std::string("Error interno al iniciar la base de datos")));
        }
    });
    auto pool = outcome.get();
    if (!pool) return commands::DbState::failed(std::move(pool.error()));
    return commands::DbState::ready(std::move(*pool));
}

void setup_app(deskhost::AppHandle& app) {
    auto db = std::make_shared<const commands::DbState>(start_database());
    if (db->ok()) {
        log::info(log::lib_target, "POS DB inicializada correctamente");
        start_integrity_check(*db->pool());
    } else {
        log::error(log::lib_target, "Error inicializando POS DB: {}", db->error());
    }
    {
        std::lock_guard lock(state_mutex);
        if (!state) state = std::move(db);
    }
    if (auto icon = app.set_window_icon("main", window_icon_png()); !icon)
        log::warn(log::lib_target, "No se pudo aplicar icono a la ventana principal: {}", icon.error());
}

std::shared_ptr<const commands::DbState> stored_db_state() {
    std::lock_guard lock(state_mutex);
    return state;
}

}  // namespace quillmark_lib
