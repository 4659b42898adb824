// pos_sidebar: the desktop shell's column of section links.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components::pos {

// PosSidebar: one square link per visible section, the current one filled; hidden on the
// narrowest windows and when printing.
toolkit::dom::Node PosSidebar();

}  // namespace quillmark_ui::ui::components::pos
