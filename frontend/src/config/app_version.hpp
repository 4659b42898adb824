// app_version: the version the program reports for itself, the same text as the back end's
// `get_app_version`; shown by the version label and used when that command fails.
#pragma once

#include <string_view>

namespace quillmark_ui::config {

inline constexpr std::string_view app_version = "1.0.62";

}  // namespace quillmark_ui::config
