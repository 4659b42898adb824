// quillmark_lib::version: the application version built into the program. The same text is
// answered by get_app_version and recorded by the database start-up.
#pragma once

#include <string_view>

namespace quillmark_lib {

inline constexpr std::string_view app_version = "1.0.62";

}  // namespace quillmark_lib
