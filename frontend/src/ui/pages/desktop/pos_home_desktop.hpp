// pos_home_desktop: the sale screen with products and cart side by side (a switcher
// chooses one below the medium breakpoint). In order mode it publishes at once.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages::desktop::pos_home_desktop {

toolkit::dom::Node PosHomeDesktopPage();

}  // namespace quillmark_ui::ui::pages::desktop::pos_home_desktop
