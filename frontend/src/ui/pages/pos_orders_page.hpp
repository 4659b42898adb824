// pos_orders_page: the page of "/orders": the sales orders published by registers in order
// mode, to open, fulfil and charge, and the orders already invoiced, to print their
// receipt again. It lists nothing unless the register may charge orders and a shift is open.
#pragma once

#include <optional>

#include "core/datetime.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

enum class OrdersTab { Pending, Fulfilled };

// orders_day: the local date of today, or of the day before for "Ayer".
core::datetime::CivilDate orders_day(core::datetime::CivilDate today, bool yesterday);

toolkit::dom::Node PosOrdersPage();
toolkit::dom::Node PosOrdersPageBody();

}  // namespace quillmark_ui::ui::pages
