// expense_api (page): the upload form as a browser FormData object. Both the picked file
// and the form travel as shared emscripten::val handles.
#include <emscripten/val.h>

#include "infrastructure/api/expense_api.hpp"

namespace quillmark_ui::infrastructure::api::expense_api {

FormBuilder page_form_builder() {
    return [](const AttachmentFile& file) -> FormResult {
        using emscripten::val;
        val constructor = val::global("FormData");
        if (constructor.isUndefined() || constructor.isNull()) return tl::unexpected(FormFailure::Create);
        auto form = std::make_shared<val>(constructor.new_());
        const auto* picked = static_cast<const val*>(file.browser_file.get());
        if (!picked || picked->isUndefined() || picked->isNull()) return tl::unexpected(FormFailure::AddFile);
        form->call<void>("append", std::string("file"), *picked, file.name);
        return http_client::FormData{std::static_pointer_cast<void>(form)};
    };
}

}  // namespace quillmark_ui::infrastructure::api::expense_api
