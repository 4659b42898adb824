// active_shift_info_bar_desktop: the strip with the open shift, its sales count and the
// shortcuts to pending payments, layaways and the report.
#pragma once

#include <string>

#include "core/datetime.hpp"
#include "toolkit/dom/node.hpp"
#include "ui/components/pos/shift_poll.hpp"

namespace quillmark_ui::ui::components::pos::active_shift_info_bar_desktop {

// format_shift_opening: "%d/%m/%Y %H:%M" of the stored UTC time, not converted.
std::string format_shift_opening(const core::DateTime& at);

// ActiveShiftInfoBarDesktop: nothing without an open shift; hidden when printing.
toolkit::dom::Node ActiveShiftInfoBarDesktop();

}  // namespace quillmark_ui::ui::components::pos::active_shift_info_bar_desktop
