// stand_ins: STAND-INS for the pages, layouts and wrappers that later work delivers. Each
// one only names what it stands for (wrappers render their children), so the route table
// is complete and every route shows something. Replace each with the real component and
// delete it here.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

using toolkit::dom::Children;
using toolkit::dom::Node;

// Pages.
Node ShiftReportPage();
Node ShiftSalesPage();
Node ShiftInvoicesPage();
Node ShiftHistoryPage();

}  // namespace quillmark_ui::ui::pages
