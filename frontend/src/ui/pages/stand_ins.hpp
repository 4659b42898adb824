// stand_ins: STAND-INS for the pages, layouts and wrappers that later work delivers. Each
// one only names what it stands for (wrappers render their children), so the route table
// is complete and every route shows something. Replace each with the real component and
// delete it here.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

using toolkit::dom::Children;
using toolkit::dom::Node;

// The system notice (nothing until it exists).
Node ConnectivityBar();

// Pages.
Node ShiftReportPage();
Node ExpensesPage();
Node InventoryAdjustPage();
Node InventoryAdjustAdminPage();
Node ReceiptsPage();
Node ShiftSalesPage();
Node ShiftInvoicesPage();
Node ShiftHistoryPage();
Node ReturnsPage();
Node PendingPaymentsPage();
Node LayawaysPage();
Node PosOrdersPage();

}  // namespace quillmark_ui::ui::pages
