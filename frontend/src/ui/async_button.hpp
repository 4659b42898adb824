// async_button: the text of a button while its action runs. Both labels come from the
// caller; nothing is added to them.
#pragma once

#include <string>
#include <string_view>

namespace quillmark_ui::ui::async_button {

// button_label: `busy_label` while busy (even when empty), else `idle_label`.
inline std::string button_label(bool busy, std::string_view idle_label, std::string_view busy_label) {
    return std::string(busy ? busy_label : idle_label);
}

}  // namespace quillmark_ui::ui::async_button
