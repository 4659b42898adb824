// shift_guard: keeps the shift's pages to an open shift.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::layouts {

// ShiftGuard: always renders its page; once the shift is resolved and none is open it goes
// to "/shift", and until it is resolved an opaque "Cargando turno…" panel covers the window.
toolkit::dom::Node ShiftGuard(toolkit::dom::Children children);

}  // namespace quillmark_ui::ui::layouts
