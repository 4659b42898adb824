// quillmark_lib::version: the application version built into the program (project(VERSION),
// generated into velmora_version.hpp). The same text is answered by get_app_version and
// recorded by the database start-up.
#pragma once

#include <string_view>

#include "velmora_version.hpp"

namespace quillmark_lib {

inline constexpr std::string_view app_version = VELMORA_VERSION;

}  // namespace quillmark_lib
