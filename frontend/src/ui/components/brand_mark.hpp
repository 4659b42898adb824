// brand_mark: the product's logo mark (the sign-in page).
#pragma once

#include <string_view>

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components {

// BrandMark: the logo, rounded; "lg" is 56 px square, any other size 40 px.
toolkit::dom::Node BrandMark(std::string_view size);

}  // namespace quillmark_ui::ui::components
