// app_version_label: "v" and the program's built-in version.
#pragma once

#include <optional>
#include <string>

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components {

inline constexpr const char* app_version_label_default_class =
    "text-[10px] sm:text-xs text-slate-400 font-mono shrink-0";

// AppVersionLabel: the class given (an empty one included), else the default class.
toolkit::dom::Node AppVersionLabel(std::optional<std::string> klass = std::nullopt);

}  // namespace quillmark_ui::ui::components
