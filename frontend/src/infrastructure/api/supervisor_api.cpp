// supervisor_api: the supervisor check and its answer (see supervisor_api.hpp).
#include "infrastructure/api/supervisor_api.hpp"

#include "infrastructure/api/answer.hpp"

namespace quillmark_ui::infrastructure::api::supervisor_api {

using core::PosError;

// Posts a supervisor's credentials and turns the answer into an approval with an expiry.
// verify_supervisor builds the request, awaits the post, then reads the clock and passes both to
// read_verify_answer, whose result therefore depends only on its arguments.
Result<JsonRequest> build_verify_request(std::string_view base_url, const SupervisorVerifyRequest& body) {
    auto url = QM_TRY(answer::need_base(base_url, "/pos/auth/supervisor-verify",
                                        "Configura la URL del BFF para validar al supervisor."));
    return JsonRequest{std::move(url), core::record::to_json(body)};
}

Result<SupervisorApproval> read_verify_answer(const Result<std::string>& answer, DateTime now) {
    auto response = QM_TRY(answer::decode_answer<SupervisorVerifyResponse>(answer));
    // Tested before the id, so a refusal is reported as missing permission even when the id is
    // absent too.
    if (!response.ok)
        return tl::unexpected(PosError::message("El usuario no tiene permiso para autorizar descuentos."));
    if (!response.supervisor_user_id)
        return tl::unexpected(PosError::message("Respuesta inválida del servidor."));
    // A given expiry is taken as it stands; only a missing one is filled in, so an answer read at
    // 12:00:00 lasts until 12:01:00.
    return SupervisorApproval{*response.supervisor_user_id,
                              response.expires_at.value_or(now.plus_seconds(default_override_seconds))};
}

// The username is not trimmed here, so the caller must pass it trimmed.
Task<Result<SupervisorApproval>> verify_supervisor(http_client::ApiEnv env, std::string username,
                                                   std::string password) {
    auto request = QM_CO_TRY(build_verify_request(
        env.base_url(), SupervisorVerifyRequest{std::move(username), std::move(password)}));
    auto posting = http_client::post_json_credentials(env, std::move(request.url), std::move(request.body));
    auto answer = co_await std::move(posting);
    // Read after the wait, so a slow answer does not use up the default period.
    const std::int64_t ms = env.now_unix_ms();
    // Splits milliseconds into seconds and nanoseconds: 1500 becomes 1 and 500000000.
    co_return read_verify_answer(
        answer, DateTime::from_unix(ms / 1000, static_cast<std::uint32_t>(ms % 1000) * 1000000u));
}

}  // namespace quillmark_ui::infrastructure::api::supervisor_api
