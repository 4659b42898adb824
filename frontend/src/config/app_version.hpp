// app_version: the version the program reports for itself, the same text as the back end's
// `get_app_version`; shown by the version label and used when that command fails.
#pragma once

#include <string_view>

#include "velmora_version.hpp"

namespace quillmark_ui::config {

inline constexpr std::string_view app_version = VELMORA_VERSION;

}  // namespace quillmark_ui::config
