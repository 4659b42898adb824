/*
 * Starts the shell's work and builds its shared menu actions. The start-up and the logo fetch are
 * scoped tasks, while leaving runs as a job; the signals and the shell pointer are captured by
 * copy, so the returned actions stay usable after the call.
 */
#include "ui/layouts/shell_startup.hpp"

#include "toolkit/async/jobs.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::ui::layouts {

namespace startup = application::shell_startup;
using state::app_state::PosContext;

ShellMenuActions start_shell(PosContext ctx, ShellPtr shell, toolkit::reactive::Signal<bool> menu_open,
                             toolkit::reactive::Signal<bool> logo_open) {
    toolkit::async::spawn_scoped([ctx, shell] { return startup::run_shell_startup(ctx, shell); });
    auto open_logo = [ctx, shell, menu_open, logo_open] {
        menu_open.set(false);
        logo_open.set(true);
        toolkit::async::spawn_scoped([ctx, shell] { return startup::fetch_logo_tenant(ctx, shell); });
    };
    // A job: leaving goes on to its end even when the shell is gone meanwhile.
    auto leaving = toolkit::async::jobs([ctx, shell] { return startup::leave_without_closing(ctx, shell); });
    // The menu closes before the job starts, without waiting for its outcome.
    auto leave = [menu_open, leaving] {
        menu_open.set(false);
        leaving.run();
    };
    return {open_logo, leave};
}

}  // namespace quillmark_ui::ui::layouts
