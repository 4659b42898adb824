// nav_link: a link inside the page: a real href (so it reads and opens as a link) whose
// click is handled by the router instead of a page load.
#pragma once

#include <string>

#include "toolkit/dom/element.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components {

// on_navigate: the click handler of an in-page link to `path`; `before` runs first.
toolkit::dom::EventArg on_navigate(std::string path, toolkit::Fn<void()> before = {});

}  // namespace quillmark_ui::ui::components
