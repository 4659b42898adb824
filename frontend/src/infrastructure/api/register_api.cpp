// register_api: the pairing request and its answer (see register_api.hpp).
#include "infrastructure/api/register_api.hpp"

#include "config/config.hpp"

namespace quillmark_ui::infrastructure::api::register_api {

using core::PosError;

// Exchanges a pairing token for the details of a register. The builder checks the server address
// and serializes the token, the coroutine posts it, and the reader turns the answer into a
// PosRegisterInfo or an error.
Result<JsonRequest> build_resolve_request(std::string_view base_url, const std::string& token,
                                          const std::optional<std::string>& device_id) {
    if (base_url.empty())
        return tl::unexpected(PosError::message(
            config::missing_shop_address_text("Configura window.__POS_BFF_BASE__ con la URL del BFF.")));
    return JsonRequest{join_url(base_url, "/pos/auth/resolve-token"),
                       core::record::to_json(ResolveTokenBody{token, device_id})};
}

Result<PosRegisterInfo> read_register_answer(Result<std::string> answer) {
    QM_TRY_VOID(answer);
    auto info = core::record::from_json<PosRegisterInfo>(*answer);
    // Separates an answer that arrived but does not fit the record from a failed post, whose error
    // was returned unchanged above.
    if (!info) return tl::unexpected(PosError::invalid_response(std::move(info).error()));
    return std::move(*info);
}

Task<Result<PosRegisterInfo>> resolve_register_token(http_client::ApiEnv env, std::string token,
                                                     std::optional<std::string> device_id) {
    // A missing address ends the coroutine here with the configuration message, before a post is
    // created.
    auto request = QM_CO_TRY(build_resolve_request(env.base_url(), token, device_id));
    auto posting = http_client::post_json_credentials(env, std::move(request.url), std::move(request.body));
    co_return read_register_answer(co_await std::move(posting));
}

}  // namespace quillmark_ui::infrastructure::api::register_api
