// deskhost::run_host: the desktop shell of the program on GTK 4 and WebKitGTK 6.0.
//
// Opens the context's window "main" with one web view that is served from the asset
// table on the program's own origin (velmora://app), installs the script bridge
// `__DESKHOST__.core.invoke` in that origin's main frame only, and runs the event loop.
// Invariant: every answer to the page is delivered on the GTK main thread, once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "deskhost/app_handle.hpp"
#include "lib/app_context.hpp"

namespace deskhost {

struct Reply {
    bool ok = false;
    std::string payload;  // compact JSON when ok, else the error text
};
// May be called on any thread; the shell moves the answer to the main thread.
using ReplyFn = std::function<void(Reply)>;

struct HostHooks {
    // setup: runs once on the main thread after window "main" exists.
    std::function<void(AppHandle&)> setup;
    // dispatch: every command whose name does not begin with "plugin:".
    std::function<void(AppHandle&, std::string_view name, std::string_view args_json, ReplyFn)> dispatch;
    // page_storage: one request of the page's storage script (bridge_scripts.hpp), its token
    // already checked; the page waits for the answer. Without it the page keeps only the
    // web view's own storage.
    std::function<void(std::string_view request_json, ReplyFn)> page_storage;
    // page_lost: the page's web process ended, and the page's work in flight with it; calls
    // `ready` (on any thread) once the page may be loaded again. Without it the page is loaded
    // again at once.
    std::function<void(std::function<void()> ready)> page_lost;
    // startup_failure: asked once after setup; a text when the program cannot work (its
    // database could not be opened), which the window then shows instead of the page.
    std::function<std::optional<std::string>()> startup_failure;
};

struct HostOptions {
    bool automation = false;  // lets WebKitWebDriver drive the window (tests only)
};

// The program's own origin and the scheme it is served on.
inline constexpr std::string_view scheme = "velmora";
inline constexpr std::string_view origin = "velmora://app";

// run_host: runs until window "main" closes or exit() is called; answers the exit code.
[[nodiscard]] int run_host(const quillmark_lib::AppContext& context, HostHooks hooks, HostOptions options);

}  // namespace deskhost
