// totals_summary: the active cart's totals under the cart list; follows every change of the
// active tab.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components::pos::totals_summary {

struct TotalsSummaryProps {
    bool dense = false;  // the compact layout's tighter variant
};

toolkit::dom::Node TotalsSummary(TotalsSummaryProps props = {});

}  // namespace quillmark_ui::ui::components::pos::totals_summary
