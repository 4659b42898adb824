// auth_api: sign-in, reload and sign-out requests (see auth_api.hpp).
#include "infrastructure/api/auth_api.hpp"

#include "config/config.hpp"

namespace quillmark_ui::infrastructure::api::auth_api {

using core::PosError;

// Checks the address before joining the path, so a missing one gives a readable message instead of
// a relative URL. An absent register or device leaves its key out of the body.
Result<JsonRequest> build_login_request(std::string_view base_url, const PosLoginBody& body) {
    if (base_url.empty())
        return tl::unexpected(PosError::message(config::missing_shop_address_text(login_missing_base_text)));
    return JsonRequest{join_url(base_url, "/pos/auth/login"), core::record::to_json(body)};
}

// Carries no data of its own: the body is an empty JSON object.
Result<JsonRequest> build_reload_request(std::string_view base_url) {
    if (base_url.empty())
        return tl::unexpected(PosError::message("Configura la URL del BFF para sincronizar la sesión."));
    return JsonRequest{join_url(base_url, "/pos/auth/reload"), "{}"};
}

// A missing address is an empty optional here, not an error as in the other two builders, which
// lets post_pos_logout skip the request and still succeed.
std::optional<JsonRequest> build_logout_request(std::string_view base_url) {
    if (base_url.empty()) return std::nullopt;
    return JsonRequest{join_url(base_url, "/pos/auth/logout"), "{}"};
}

Task<Result<std::string>> post_pos_login(http_client::ApiEnv env, std::string company_code,
                                         std::string username, std::string password,
                                         std::optional<Uuid> register_id,
                                         std::optional<std::string> device_id) {
    // QM_CO_TRY ends the coroutine with the builder's error, so nothing is posted without an
    // address. The credentials are moved into the body and must not be read from the parameters
    // afterwards.
    auto request = QM_CO_TRY(build_login_request(
        env.base_url(), PosLoginBody{std::move(company_code), std::move(username), std::move(password),
                                     register_id, std::move(device_id)}));
    auto posting = http_client::post_json_credentials(env, std::move(request.url), std::move(request.body));
    co_return co_await std::move(posting);
}

Task<Result<std::string>> post_pos_reload(http_client::ApiEnv env) {
    auto request = QM_CO_TRY(build_reload_request(env.base_url()));
    auto posting = http_client::post_json_credentials(env, std::move(request.url), std::move(request.body));
    co_return co_await std::move(posting);
}

// Ends in success on every path that returns: no address, a failed request or an accepted one.
Task<Result<void>> post_pos_logout(http_client::ApiEnv env) {
    if (auto request = build_logout_request(env.base_url())) {
        // The answer is awaited, so the request has finished before the caller goes on, but its
        // error is dropped on purpose.
        auto posting =
            http_client::post_json_credentials(env, std::move(request->url), std::move(request->body));
        (void)co_await std::move(posting);
    }
    co_return Result<void>{};
}

}  // namespace quillmark_ui::infrastructure::api::auth_api
