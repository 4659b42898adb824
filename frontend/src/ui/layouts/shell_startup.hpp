// shell_startup: the work every page shell does when it is created, and the actions both
// shells share (the company logo, leaving without closing the shift).
// Invariant: the start-up sets the shift-resolved flag in every outcome, which is what
// lets the shift guard decide.
#pragma once

#include <memory>

#include "application/shell.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::layouts {

using ShellPtr = std::shared_ptr<application::shell::Shell>;
using toolkit::async::Task;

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

// run_shell_startup: session restore and check, shop, shift and tabs, diagnosis.
Task<void> run_shell_startup(state::app_state::PosContext ctx, ShellPtr shell);

// fetch_logo_tenant: the shop's information for the logo dialog; a failure changes nothing.
Task<void> fetch_logo_tenant(state::app_state::PosContext ctx, ShellPtr shell);

// leave_without_closing: "Salir sin cerrar": sign-out, the session and tabs dropped here,
// then "/" loaded afresh.
Task<void> leave_without_closing(state::app_state::PosContext ctx, ShellPtr shell);

// refresh_catalog: the desktop refresh button's work: the session and catalogue reloaded,
// the products replaced when a list came back (and then true).
Task<bool> refresh_catalog(state::app_state::PosContext ctx, ShellPtr shell);

// count_pending_once: one pass of the compact shell's pending-payments count.
Task<void> count_pending_once(state::app_state::PosContext ctx, ShellPtr shell,
                              toolkit::reactive::Signal<std::size_t> count);

// run_pending_count_loop: a pass, then every 10,000 ms, until its task is dropped.
Task<void> run_pending_count_loop(state::app_state::PosContext ctx, ShellPtr shell,
                                  toolkit::reactive::Signal<std::size_t> count);

}  // namespace quillmark_ui::ui::layouts
