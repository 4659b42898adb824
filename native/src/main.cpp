// velmora-pos: the process entry; everything happens in quillmark_lib::run.
//
// Until the dispatcher lands this uses a stand-in that knows no command and whose setup
// only sets the window icon. The real ones plug in by replacing the run(...) line with
//   quillmark_lib::run(quillmark_lib::setup_app, quillmark_lib::dispatch_command, argc, argv);
// (and including "lib/dispatch.hpp").
#include <functional>
#include <string>
#include <string_view>

#include "deskhost/app_handle.hpp"
#include "deskhost/embedded_assets.hpp"
#include "lib/run.hpp"

namespace {

struct StandInReply {
    bool ok;
    std::string payload;
};

void stand_in_setup(deskhost::AppHandle& app) {
    // A failure only means this display takes no window icons; start-up goes on.
    (void)app.set_window_icon("main", deskhost::embedded_window_icon_png());
}

void stand_in_dispatch(deskhost::AppHandle&, std::string_view name, std::string_view,
                       std::function<void(StandInReply)> reply) {
    reply({false, "Command " + std::string(name) + " not found"});
}

}  // namespace

int main(int argc, char** argv) { quillmark_lib::run(stand_in_setup, stand_in_dispatch, argc, argv); }
