// expense_api (native): there is no page to build a form in, so an upload cannot be prepared.
#include "infrastructure/api/expense_api.hpp"

namespace quillmark_ui::infrastructure::api::expense_api {

FormBuilder page_form_builder() {
    return [](const AttachmentFile&) -> FormResult { return tl::unexpected(FormFailure::Create); };
}

}  // namespace quillmark_ui::infrastructure::api::expense_api
