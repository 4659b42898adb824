// main: the interface module's entry in the browser. Installs the panic hook, then mounts
// App into the page body for the life of the page.
// The EM_JS bodies below are JavaScript, which clang-format mangles.
// clang-format off
#include <emscripten.h>

#include <cstdlib>
#include <exception>
#include <string>

#include "routes.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/web/page.hpp"

// A C++ abort (a failed check, a missing context) reaches JS as Module.onAbort.
EM_JS(void, quillmark_install_abort_hook, (), {
    Module['onAbort'] = function(what) { console.error('panicked: ' + what + '\n' + new Error().stack); };
});

namespace quillmark_ui {

namespace {
bool g_hook_installed = false;

[[noreturn]] void on_terminate() {
    std::string message = "panicked: terminate called";
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            message += std::string(": ") + ex.what();
        } catch (...) {
        }
    }
    char stack[8192];
    emscripten_get_callstack(EM_LOG_C_STACK | EM_LOG_JS_STACK, stack, sizeof stack);
    toolkit::web::page().console_error(message + "\n" + stack);
    std::abort();
}

void install_panic_hook() {
    if (g_hook_installed) return;
    g_hook_installed = true;
    std::set_terminate(on_terminate);
    quillmark_install_abort_hook();
}
}  // namespace

void main() {
    install_panic_hook();
    // The root lives as long as the page.
    static toolkit::reactive::Root app = toolkit::dom::mount(routes::App);
}

}  // namespace quillmark_ui

int main() {
    quillmark_ui::main();
    return 0;
}
// clang-format on
