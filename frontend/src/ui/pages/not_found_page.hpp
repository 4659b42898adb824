// not_found_page: the router's fallback page, shown without layout or guard.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

// NotFoundPage: "No encontrado", centred in the page.
toolkit::dom::Node NotFoundPage();

}  // namespace quillmark_ui::ui::pages
