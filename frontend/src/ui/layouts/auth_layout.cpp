/*
 * Renders its children once, inside a full-size div that scrolls when they overflow.
 */
#include "ui/layouts/auth_layout.hpp"

#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::layouts {

using namespace toolkit::dom;

Node AuthLayout(Children children) {
    return div(cls("h-full w-full min-h-0 overflow-y-auto"), children());
}

}  // namespace quillmark_ui::ui::layouts
