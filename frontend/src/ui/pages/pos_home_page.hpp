// pos_home_page: the page of "/pos": the desktop or the compact sale screen, after the
// layout signal; an expense-only cashier is sent to "/expenses".
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

toolkit::dom::Node PosHomePage();

}  // namespace quillmark_ui::ui::pages
