// cart_panel: the active tab's lines on the desktop sale screen.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components::pos::cart_panel {

// CartPanel: one row per line in cart order, rebuilt whole when the active cart changes;
// a hint to scan or pick products while the cart is empty.
toolkit::dom::Node CartPanel();

}  // namespace quillmark_ui::ui::components::pos::cart_panel
