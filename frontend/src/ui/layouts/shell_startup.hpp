// shell_startup: what every page shell starts when it is created, and the menu actions both
// shells share (the company logo, leaving without closing the shift). The work on the
// stores is the application's; here it is only started and tied to the menu.
#pragma once

#include "application/shell_startup.hpp"
#include "state/app_state.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::layouts {

using application::shell_startup::ShellPtr;

// ShellMenuActions: the menu entries both shells share; each closes the menu first.
struct ShellMenuActions {
    toolkit::Fn<void()> open_logo;  // the logo dialog, with the shop's information fetched
    toolkit::Fn<void()> leave;      // "Salir sin cerrar"
};

// start_shell: spawns the start-up under the calling shell (it stops when the shell goes)
// and gives the shell its shared menu actions.
ShellMenuActions start_shell(state::app_state::PosContext ctx, ShellPtr shell,
                             toolkit::reactive::Signal<bool> menu_open,
                             toolkit::reactive::Signal<bool> logo_open);

}  // namespace quillmark_ui::ui::layouts
