// returns_api: the return post (see returns_api.hpp).
#include "infrastructure/api/returns_api.hpp"

#include "infrastructure/api/answer.hpp"

namespace quillmark_ui::infrastructure::api::returns_api {

Result<JsonRequest> return_request(std::string_view base_url, const PosReturnRequest& request) {
    auto url = QM_TRY(answer::need_base(base_url, "/api/tenant/pos-returns",
                                        "Configura la URL del BFF para registrar devoluciones."));
    return JsonRequest{std::move(url), core::record::to_json(request)};
}

Result<PosReturnResponse> read_return_answer(const Result<std::string>& answer) {
    return answer::decode_answer<PosReturnResponse>(answer);
}

// The body is encoded before the first suspension, so the borrowed request may go away.
Task<Result<PosReturnResponse>> submit_return(http_client::ApiEnv env, const PosReturnRequest& request) {
    return answer::post_then(env, return_request(env.base_url(), request), read_return_answer);
}

}  // namespace quillmark_ui::infrastructure::api::returns_api
