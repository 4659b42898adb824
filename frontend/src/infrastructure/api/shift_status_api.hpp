// shift_status_api: whether the register has a shift open on the server. Only the first
// row of the answer counts (the request asks for one); a closed row means no shift.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "core/record.hpp"
#include "core/uuid.hpp"
#include "infrastructure/api/http_client.hpp"

namespace quillmark_ui::infrastructure::api::shift_status_api {

using core::DateTime;
using core::Result;
using core::Uuid;

struct RemoteShiftSummary {
    Uuid shift_id;
    Uuid cashier_user_id;
    std::string status;
    std::optional<DateTime> closed_at;

    static constexpr auto fields() {
        using namespace core::record;
        using R = RemoteShiftSummary;
        return std::tuple{required("shiftId", &R::shift_id), required("cashierUserId", &R::cashier_user_id),
                          defaulted("status", &R::status), optional("closedAt", &R::closed_at)};
    }
};

// open_shift_url: none when there is no server address (then there is no shift to find).
std::optional<std::string> open_shift_url(std::string_view base_url, const Uuid& register_id);
// read_open_shift: the first row when it is still open.
Result<std::optional<RemoteShiftSummary>> read_open_shift(const Result<std::string>& answer);

Task<Result<std::optional<RemoteShiftSummary>>> fetch_open_shift_for_register(http_client::ApiEnv env,
                                                                              Uuid register_id);

}  // namespace quillmark_ui::infrastructure::api::shift_status_api
