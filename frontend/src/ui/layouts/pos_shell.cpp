#include "ui/layouts/pos_shell.hpp"

#include "ui/platform/layout.hpp"

namespace quillmark_ui::ui::layouts {

using namespace toolkit::dom;

Node PosShell(Children children) {
    // Chosen once: resizing later never swaps the shell under the cashier.
    const bool compact = platform::detect_runtime_compact_layout();
    return platform::PosLayoutProvider(
        [compact, children] { return compact ? PosShellAndroid(children) : PosShellDesktop(children); });
}

}  // namespace quillmark_ui::ui::layouts
