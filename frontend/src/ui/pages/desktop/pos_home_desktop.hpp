// pos_home_desktop: the sale screen with products and cart side by side (a switcher
// chooses one below the medium breakpoint). In order mode it publishes at once.
#pragma once

#include "toolkit/dom/node.hpp"
#include "ui/pages/pos_home_services.hpp"

namespace quillmark_ui::ui::pages::desktop::pos_home_desktop {

toolkit::dom::Node PosHomeDesktopPage();
toolkit::dom::Node PosHomeDesktopPageWith(PosHomeServices services);

}  // namespace quillmark_ui::ui::pages::desktop::pos_home_desktop
