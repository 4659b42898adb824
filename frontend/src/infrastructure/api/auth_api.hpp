// auth_api: the cashier's sign-in, profile reload and sign-out. The answers' texts go to
// the session service unread; sign-out never fails.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "core/record.hpp"
#include "core/uuid.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::auth_api {

using core::Result;
using core::Uuid;

struct PosLoginBody {
    std::string company_code;
    std::string username;
    std::string password;
    std::optional<Uuid> register_id;
    std::optional<std::string> device_id;
    static constexpr auto fields() {
        using namespace core::record;
        using B = PosLoginBody;
        return std::tuple{required("companyCode", &B::company_code), required("username", &B::username),
                          required("password", &B::password),
                          optional("registerId", &B::register_id).omit_none(),
                          optional("deviceId", &B::device_id).omit_none()};
    }
};

// Shown when the sign-in has no server address; names a local development server.
inline constexpr std::string_view login_missing_base_text =
    "Configura window.__POS_BFF_BASE__ con la URL del BFF (ej. http://127.0.0.1:5080).";

Result<JsonRequest> build_login_request(std::string_view base_url, const PosLoginBody& body);
Result<JsonRequest> build_reload_request(std::string_view base_url);
// build_logout_request: none when there is no server address (nothing is sent).
std::optional<JsonRequest> build_logout_request(std::string_view base_url);

Task<Result<std::string>> post_pos_login(http_client::ApiEnv env, std::string company_code,
                                         std::string username, std::string password,
                                         std::optional<Uuid> register_id,
                                         std::optional<std::string> device_id);
Task<Result<std::string>> post_pos_reload(http_client::ApiEnv env);
Task<Result<void>> post_pos_logout(http_client::ApiEnv env);

}  // namespace quillmark_ui::infrastructure::api::auth_api
