/*
 * Renders the logo as an image from a fixed path, using one pixel value for both sides to keep it
 * square.
 */
#include "ui/components/brand_mark.hpp"

#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::components {

using namespace toolkit::dom;

Node BrandMark(std::string_view size) {
    const char* px = size == "lg" ? "56" : "40";
    return img(attr("src", "/public/logo.png"), attr("alt", "Velmora"), attr("width", px), attr("height", px),
               cls("rounded-xl shadow-sm shrink-0"));
}

}  // namespace quillmark_ui::ui::components
