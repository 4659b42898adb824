// file_input: the file a cashier chose in a file input of the page. The browser's File
// object stays in the page; C++ holds only a handle to it and its name.
#pragma once

#include <optional>

#include "infrastructure/api/expense_api.hpp"
#include "toolkit/dom/backend.hpp"

namespace quillmark_ui::infrastructure::file_input {

// first_chosen_file: the first file of the input element `input`; none when no file is
// chosen (natively there is no file picker: always none).
std::optional<infrastructure::api::expense_api::AttachmentFile> first_chosen_file(toolkit::dom::NodeId input);

}  // namespace quillmark_ui::infrastructure::file_input
