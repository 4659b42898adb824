// quillmark_lib::window_icon: the window icon built into the program (PNG, 32 x 32, RGBA).
#pragma once

#include <cstdint>
#include <span>

namespace quillmark_lib {

std::span<const std::uint8_t> window_icon_png();

}  // namespace quillmark_lib
