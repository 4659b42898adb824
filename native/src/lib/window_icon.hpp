// quillmark_lib::window_icon: the window icon built into the program, the icon set's
// 32 x 32 RGBA PNG (app/icons/32x32.png, compiled in by native.cmake).
#pragma once

#include <cstdint>
#include <span>

namespace quillmark_lib {

// window_icon_png: the PNG bytes, for the context's default icon and the setup step.
std::span<const std::uint8_t> window_icon_png();

}  // namespace quillmark_lib
