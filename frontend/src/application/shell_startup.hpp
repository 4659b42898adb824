// shell_startup: the page shells' work on the session store and the tabs: the start-up
// (session restore and check, shop, shift and tabs, diagnosis), the logo's shop fetch,
// leaving without closing the shift, the catalogue refresh and the pending-payments count.
// The shells only start these and show what the context then holds.
// Invariant: the start-up sets the shift-resolved flag in every outcome, which is what
// lets the shift guard decide.
#pragma once

#include <cstddef>
#include <memory>

#include "application/shell.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::application::shell_startup {

using ShellPtr = std::shared_ptr<application::shell::Shell>;
using toolkit::async::Task;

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

}  // namespace quillmark_ui::application::shell_startup
