// shift_report_api: shift report and shift returns (see shift_report_api.hpp).
#include "infrastructure/api/shift_report_api.hpp"

#include "infrastructure/api/answer.hpp"

namespace quillmark_ui::infrastructure::api::shift_report_api {

// Fetches a shift's report and the returns made in it, each through an address builder and an
// answer reader that answer::get_then joins around the request. Each builder hands need_base the
// message meant for a missing server address.
Result<std::string> report_url(std::string_view base_url, const Uuid& shift_id) {
    return answer::need_base(base_url, "/api/tenant/pos-shifts/report?shiftId=" + shift_id.to_string(),
                             "Configura la URL del BFF para consultar el reporte.");
}

Result<ShiftReportRemote> read_report(const Result<std::string>& answer) {
    return answer::decode_answer<ShiftReportRemote>(answer);
}

Result<std::string> returns_url(std::string_view base_url, const Uuid& shift_id) {
    return answer::need_base(base_url, "/api/tenant/pos-shifts/" + shift_id.to_string() + "/returns",
                             "Configura la URL del BFF para consultar devoluciones del turno.");
}

Result<std::vector<ShiftReturnSummary>> read_returns(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<ShiftReturnSummary>(answer);
}

// A plain function, not a coroutine: the address is built during the call, so shift_id is no
// longer needed once the task exists.
Task<Result<ShiftReportRemote>> fetch_shift_report(http_client::ApiEnv env, Uuid shift_id) {
    return answer::get_then(env, report_url(env.base_url(), shift_id), read_report);
}

// Needs no report to be fetched first; the shift id alone is enough.
Task<Result<std::vector<ShiftReturnSummary>>> fetch_shift_returns(http_client::ApiEnv env, Uuid shift_id) {
    return answer::get_then(env, returns_url(env.base_url(), shift_id), read_returns);
}

}  // namespace quillmark_ui::infrastructure::api::shift_report_api
