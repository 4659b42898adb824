// supervisor_api: the supervisor check that authorises a discount above the payment
// method's limit. The server answers who authorised and until when; an answer without an
// expiry lasts 60 seconds from the moment it was read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/datetime.hpp"
#include "core/record.hpp"
#include "core/uuid.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::supervisor_api {

using core::DateTime;
using core::Result;
using core::Uuid;

struct SupervisorVerifyRequest {
    std::string username;  // trimmed
    std::string password;  // as typed
    static constexpr auto fields() {
        using namespace core::record;
        using R = SupervisorVerifyRequest;
        return std::tuple{required("username", &R::username), required("password", &R::password)};
    }
};

struct SupervisorVerifyResponse {
    bool ok = false;
    std::optional<Uuid> supervisor_user_id;
    std::optional<DateTime> expires_at;
    static constexpr auto fields() {
        using namespace core::record;
        using R = SupervisorVerifyResponse;
        return std::tuple{required("ok", &R::ok), optional("supervisorUserId", &R::supervisor_user_id),
                          optional("expiresAt", &R::expires_at)};
    }
};

// SupervisorApproval: who authorised the override and until when (UTC).
struct SupervisorApproval {
    Uuid supervisor_user_id;
    DateTime expires_at;
};

inline constexpr std::int64_t default_override_seconds = 60;

Result<JsonRequest> build_verify_request(std::string_view base_url, const SupervisorVerifyRequest& body);
// read_verify_answer: the post's outcome read as an approval; `now` dates an answer
// without expiry.
Result<SupervisorApproval> read_verify_answer(const Result<std::string>& answer, DateTime now);

// verify_supervisor: asks the server whether the user may authorise the discount.
Task<Result<SupervisorApproval>> verify_supervisor(http_client::ApiEnv env, std::string username,
                                                   std::string password);

}  // namespace quillmark_ui::infrastructure::api::supervisor_api
