// file_input (page): reads input.files[0] of the element the DOM backend keeps for the
// node id. The EM_JS body below is JavaScript, which clang-format mangles.
// clang-format off
#include <emscripten.h>
#include <emscripten/val.h>

#include <memory>

#include "infrastructure/file_input.hpp"

using emscripten::EM_VAL;

EM_JS(EM_VAL, qm_first_chosen_file, (int node), {
    var el = Module.tkNodes && Module.tkNodes[node];
    var file = el && el.files && el.files.length ? el.files[0] : null;
    return Emval.toHandle(file);
});

namespace quillmark_ui::infrastructure::file_input {

std::optional<infrastructure::api::expense_api::AttachmentFile> first_chosen_file(toolkit::dom::NodeId input) {
    auto file = emscripten::val::take_ownership(qm_first_chosen_file(static_cast<int>(input)));
    if (file.isNull() || file.isUndefined()) return std::nullopt;
    std::string name = file["name"].as<std::string>();
    return infrastructure::api::expense_api::AttachmentFile{
        std::static_pointer_cast<void>(std::make_shared<emscripten::val>(std::move(file))), std::move(name)};
}

}  // namespace quillmark_ui::infrastructure::file_input
// clang-format on
