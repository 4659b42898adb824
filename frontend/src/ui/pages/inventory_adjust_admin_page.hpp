// inventory_adjust_admin_page: the page of "/inventory-adjust-admin", behind the shift
// guard: one stock adjustment of many products (same warehouse, direction, date and reason),
// booked by the server as one document. Only administrators of a register with the option
// may use it; everybody else is sent to their home page.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

toolkit::dom::Node InventoryAdjustAdminPage();

}  // namespace quillmark_ui::ui::pages
