// suppliers_api: the supplier post (see suppliers_api.hpp).
#include "infrastructure/api/suppliers_api.hpp"

#include "infrastructure/api/answer.hpp"

namespace quillmark_ui::infrastructure::api::suppliers_api {

// Turns a supplier record into a JSON post to /pos/suppliers and decodes what comes back;
// create_supplier joins both halves through post_then, with read_supplier as the decoder.
Result<JsonRequest> create_request(std::string_view base_url, const CreatePosSupplierRequest& request) {
    auto url = QM_TRY(
        answer::need_base(base_url, "/pos/suppliers", "Configura la URL del BFF para crear proveedores."));
    return JsonRequest{std::move(url), core::record::to_json(request)};
}

Result<PosSupplier> read_supplier(const Result<std::string>& answer) {
    return answer::decode_answer<PosSupplier>(answer);
}

Task<Result<PosSupplier>> create_supplier(http_client::ApiEnv env, const CreatePosSupplierRequest& request) {
    // This is a plain function, not a coroutine, so the record is already written out as JSON when
    // the task is returned.
    return answer::post_then(env, create_request(env.base_url(), request), read_supplier);
}

}  // namespace quillmark_ui::infrastructure::api::suppliers_api
