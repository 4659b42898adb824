// quillmark_lib::run_erased: start-up order and the exit codes of the desktop program.
#include "lib/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <pthread.h>

#include "deskhost/asset_table.hpp"
#include "deskhost/embedded_assets.hpp"
#include "deskhost/host.hpp"
#include "lib/app_context.hpp"
#include "lib/dispatch.hpp"
#include "lib/page_storage.hpp"
#include "lib/runtime.hpp"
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
    deskhost::HostOptions options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (std::strcmp(args[i], "--automation") == 0) options.automation = true;
    }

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

    deskhost::HostHooks hooks;
    hooks.setup = std::move(setup);
    hooks.dispatch = [dispatch = std::move(dispatch)](deskhost::AppHandle& app, std::string_view name,
                                                      std::string_view args_json, deskhost::ReplyFn reply) {
        dispatch(app, name, args_json, [reply = std::move(reply)](bool ok, std::string payload) {
            reply({ok, std::move(payload)});
        });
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
    int code = deskhost::run_host(context, std::move(hooks), options);
    // Nothing of the program's own runs at exit: work in flight is abandoned, the
    // database keeps what was committed.
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace quillmark_lib
