// pos_shell: the page shell around every route but the sign-in page. It picks its layout
// once, when it is created (a compact window gets the compact shell), and tells the pages
// below which one through the layout provider. Every route builds its own shell, so the
// shell's start-up runs again on each navigation. Both layouts use the provided shell
// service (application/shell.hpp).
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::layouts {

toolkit::dom::Node PosShell(toolkit::dom::Children children);

// The two layouts; each starts the shell's start-up when it is created.
toolkit::dom::Node PosShellDesktop(toolkit::dom::Children children);
toolkit::dom::Node PosShellAndroid(toolkit::dom::Children children);

}  // namespace quillmark_ui::ui::layouts
