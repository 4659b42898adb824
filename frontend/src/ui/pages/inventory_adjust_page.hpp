// inventory_adjust_page: the page of "/inventory-adjust", behind the shift guard: one stock
// movement of one product at a time, through the adjustment dialog, which opens as soon as
// the page is shown. Cashiers without the right are sent to their home page.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

toolkit::dom::Node InventoryAdjustPage();

}  // namespace quillmark_ui::ui::pages
