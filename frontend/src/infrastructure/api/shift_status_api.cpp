// shift_status_api: the open-shift request and its answer (see shift_status_api.hpp).
#include "infrastructure/api/shift_status_api.hpp"

#include <algorithm>
#include <vector>

#include "core/ascii.hpp"
#include "infrastructure/api/answer.hpp"

namespace quillmark_ui::infrastructure::api::shift_status_api {

namespace {

// Asks the server for one open shift of a register and reduces the answer to that shift or none.
// fetch_open_shift_for_register gets the address from open_shift_url, awaits the request and lets
// read_open_shift judge the first row. An answer that cannot be decoded stays an error, so it can
// be told apart from having no shift.
bool is_closed_text(std::string_view status) {
    return core::ascii::iequals(status, "closed");
}

}  // namespace

std::optional<std::string> open_shift_url(std::string_view base_url, const Uuid& register_id) {
    if (base_url.empty()) return std::nullopt;
    return join_url(base_url,
                    "/api/tenant/pos-shifts?registerId=" + register_id.to_string() + "&status=open&take=1");
}

Result<std::optional<RemoteShiftSummary>> read_open_shift(const Result<std::string>& answer) {
    auto rows = QM_TRY(answer::decode_answer<std::vector<RemoteShiftSummary>>(answer));
    if (rows.empty()) return std::optional<RemoteShiftSummary>{};
    auto& first = rows.front();
    // Either sign is enough to drop the row: a closing time, or a status such as "CLOSED" in any
    // letter case. A missing status is left empty and does not count as closed.
    if (first.closed_at || is_closed_text(first.status)) return std::optional<RemoteShiftSummary>{};
    return std::optional<RemoteShiftSummary>{std::move(first)};
}

Task<Result<std::optional<RemoteShiftSummary>>> fetch_open_shift_for_register(http_client::ApiEnv env,
                                                                              Uuid register_id) {
    auto url = open_shift_url(env.base_url(), register_id);
    // Without an address nothing is sent, and the result is a success holding no shift.
    if (!url) co_return std::optional<RemoteShiftSummary>{};
    co_return read_open_shift(co_await http_client::get_text_credentials(env, std::move(*url)));
}

}  // namespace quillmark_ui::infrastructure::api::shift_status_api
