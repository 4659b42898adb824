// quillmark_lib::run_erased: start-up order and the exit codes of the desktop program.
#include "lib/run.hpp"

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <pthread.h>

#include "db/init.hpp"
#include "db/paths.hpp"
#include "deskhost/asset_table.hpp"
#include "deskhost/embedded_assets.hpp"
#include "deskhost/host.hpp"
#include "lib/app_context.hpp"
#include "lib/command_line.hpp"
#include "lib/dispatch.hpp"
#include "lib/log.hpp"
#include "lib/page_storage.hpp"
#include "lib/runtime.hpp"
#include "lib/startup_failure.hpp"
#include "lib/version.hpp"
#include "lib/window_icon.hpp"

namespace quillmark_lib {
namespace {

constexpr std::size_t context_stack_size = 8u << 20;

// A broken invariant: thread, place and message on standard error, then exit code 101.
// The caller's place through the builtins: clang 14's tools cannot read libstdc++ 12's
// std::source_location.
[[noreturn]] void fatal(std::string_view message, const char* file = __builtin_FILE(),
                        unsigned line = __builtin_LINE()) {
    std::fprintf(stderr, "thread 'main' panicked at %s:%u:\n%.*s\n", file, line,
                 static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::_Exit(101);
}

// The page's commands still running, counted per page: a page whose process ended leaves its
// commands running, and the locks it held are undone only once they are done.
class PageWork {
public:
    std::shared_ptr<std::atomic<int>> begin() {
        std::lock_guard lock(mutex_);
        ++*running_;
        return running_;
    }
    // page_ended: the count of the ended page; later commands belong to the next page.
    std::shared_ptr<std::atomic<int>> page_ended() {
        std::lock_guard lock(mutex_);
        auto ended = std::move(running_);
        running_ = std::make_shared<std::atomic<int>>(0);
        return ended;
    }

private:
    std::mutex mutex_;
    std::shared_ptr<std::atomic<int>> running_ = std::make_shared<std::atomic<int>>(0);
};

// The longest wait for an ended page's commands: they are database statements, done in
// milliseconds; an update download may run longer and holds no sale.
constexpr auto ended_page_wait = std::chrono::seconds(5);

// after_page_lost: once the ended page's commands are done, the sales it had locked for upload
// go back to the queue, as a restart puts them; then the page may load again.
void after_page_lost(const std::shared_ptr<std::atomic<int>>& ended, const std::function<void()>& ready) {
    const auto until = std::chrono::steady_clock::now() + ended_page_wait;
    while (ended->load() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (auto db = stored_db_state(); db && db->ok()) {
        auto reset = db::reset_orphaned_uploads(*db->pool());
        if (!reset)
            log::error(log::db_target,
                       "No se pudieron devolver a la cola las ventas de la página cerrada: {}",
                       reset.error());
        else if (*reset != 0)
            log::info(log::db_target, "Ventas devueltas a la cola al cerrarse la página: {}", *reset);
    }
    ready();
}

// start_log: the log's sinks, and the start-up's first line: what runs and where its data
// and log are, for whoever supports the till.
void start_log() {
    auto state = db::app_state_dir();
    auto failed = state ? log::install_sinks(*state) : std::optional<std::string>(state.error());
    auto data = db::app_data_dir();
    log::info(log::lib_target, "Velmora POS {} arranca; datos en {}; registro en {}", app_version,
              data ? data->string() : data.error(),
              state ? (*state / log::log_file_name).string() : std::string("(ninguno)"));
    if (failed) log::warn(log::lib_target, "No se pudo abrir el archivo de registro: {}", *failed);
}

struct ContextJob {
    std::shared_ptr<const deskhost::AssetTable> assets;
    std::optional<AppContext> context;
};

void* build_context_thread(void* arg) {
    auto* job = static_cast<ContextJob*>(arg);
    try {
        job->context.emplace(build_app_context(job->assets, window_icon_png()));
    } catch (...) {
        // Reported by the caller; only running out of memory can get here.
    }
    return nullptr;
}

}  // namespace

void run_erased(SetupFn setup, DispatchFn dispatch, std::span<char*> args) {
    // Before anything else: --help and --version need no display, data or window. The
    // user's locale first, as the window would set it, so GLib's own words are in it too.
    std::setlocale(LC_ALL, "");
    auto command = command_line::read(args);
    if (const auto* done = std::get_if<command_line::Exit>(&command)) {
        std::fflush(nullptr);
        std::_Exit(done->status);
    }
    deskhost::HostOptions options;
    options.automation = std::get<command_line::Options>(command).automation;
    start_log();

    ContextJob job;
    job.assets = std::make_shared<const deskhost::AssetTable>(deskhost::embedded_assets(),
                                                              deskhost::embedded_global_script_hashes());
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, context_stack_size);
    pthread_t thread;
    if (int rc = pthread_create(&thread, &attr, build_context_thread, &job); rc != 0) {
        fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
    }
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);
    if (!job.context) {
        std::fprintf(stderr, "the generated Deskhost `Context` panicked during creation\n");
        std::fflush(stderr);
        std::_Exit(101);
    }
    static const AppContext context = std::move(*job.context);

    static PageWork page_work;
    deskhost::HostHooks hooks;
    hooks.setup = std::move(setup);
    hooks.dispatch = [dispatch = std::move(dispatch)](deskhost::AppHandle& app, std::string_view name,
                                                      std::string_view args_json, deskhost::ReplyFn reply) {
        dispatch(app, name, args_json,
                 [reply = std::move(reply), running = page_work.begin()](bool ok, std::string payload) {
                     reply({ok, std::move(payload)});
                     --*running;
                 });
    };
    hooks.page_lost = [](std::function<void()> ready) {
        runtime::spawn_blocking(
            [ended = page_work.page_ended(), ready = std::move(ready)] { after_page_lost(ended, ready); });
    };
    // Off the main thread: the page waits for its write, the window does not.
    hooks.page_storage = [](std::string_view request_json, deskhost::ReplyFn reply) {
        runtime::spawn([request = std::string(request_json), reply = std::move(reply)] {
            auto db = stored_db_state();
            CommandReply answer = run_guarded("page_storage", [&]() -> commands::CommandResult {
                if (!db) return tl::make_unexpected(std::string("Base de datos no disponible"));
                return page_storage::answer(*db, request);
            });
            reply({answer.ok, std::move(answer.payload)});
        });
    };
    hooks.startup_failure = []() -> std::optional<std::string> {
        auto db = stored_db_state();
        if (!db || db->ok()) return std::nullopt;
        auto dir = db::app_data_dir();
        return startup_failure_text(dir ? dir->string() : dir.error(), db->error());
    };
    int code = deskhost::run_host(context, std::move(hooks), options);
    // Nothing of the program's own runs at exit: work in flight is abandoned, the
    // database keeps what was committed.
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace quillmark_lib
