// file_input (native): no page, so no file is ever chosen.
#include "infrastructure/file_input.hpp"

namespace quillmark_ui::infrastructure::file_input {

std::optional<infrastructure::api::expense_api::AttachmentFile> first_chosen_file(toolkit::dom::NodeId) {
    return std::nullopt;
}

}  // namespace quillmark_ui::infrastructure::file_input
