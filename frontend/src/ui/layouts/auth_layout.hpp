// auth_layout: the sign-in route's frame.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::layouts {

// AuthLayout: its children in a container that fills the window.
toolkit::dom::Node AuthLayout(toolkit::dom::Children children);

}  // namespace quillmark_ui::ui::layouts
