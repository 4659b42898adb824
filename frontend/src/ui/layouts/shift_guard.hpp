// shift_guard: keeps the shift's pages to an open shift.
#pragma once

#include "toolkit/dom/node.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::layouts {

// ShiftGuardHold: provided by the guard to its page. While `held` is true the guard does not
// leave for "/shift": the close-of-day page holds it so the voucher of the close it just made
// stays on screen until the cashier leaves.
struct ShiftGuardHold {
    toolkit::reactive::Signal<bool> held;
};

// ShiftGuard: always renders its page; once the shift is resolved and none is open it goes
// to "/shift", and until it is resolved an opaque "Cargando turno…" panel covers the window.
toolkit::dom::Node ShiftGuard(toolkit::dom::Children children);

}  // namespace quillmark_ui::ui::layouts
