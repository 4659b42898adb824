// shift_info_chip_compact: the compact layout's form of the shift information bar.
#pragma once

#include <string>

#include "core/datetime.hpp"
#include "toolkit/dom/node.hpp"
#include "ui/components/pos/shift_poll.hpp"

namespace quillmark_ui::ui::components::pos::shift_info_chip_compact {

// format_chip_opening: "%d/%m %H:%M" of the stored UTC time, not converted.
std::string format_chip_opening(const core::DateTime& at);

// ShiftInfoChipCompact: nothing without an open shift; hidden when printing.
toolkit::dom::Node ShiftInfoChipCompact();

}  // namespace quillmark_ui::ui::components::pos::shift_info_chip_compact
