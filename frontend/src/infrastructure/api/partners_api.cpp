// partners_api: credit refunds and the third-party search (see partners_api.hpp).
#include "infrastructure/api/partners_api.hpp"

#include "infrastructure/api/answer.hpp"
#include "infrastructure/api/query.hpp"

namespace quillmark_ui::infrastructure::api::partners_api {

namespace {
// Builds the URLs and bodies for customer credit refunds and the partner search, and reads their
// answers back. Request builders and readers are plain functions without I/O; the four Task
// functions at the end pair one builder with one reader and hand both to the answer helpers. Each
// address goes through need_base, so a builder yields either a usable request or an error with a
// Spanish text for the user. Creating and listing refunds share this text, while voiding and
// searching carry their own.
constexpr std::string_view refunds_missing_text = "Configura la URL del BFF para reembolsos.";
}

Result<JsonRequest> create_refund_request(std::string_view base_url,
                                          const CreateCustomerCreditRefundRequest& request) {
    auto url = QM_TRY(answer::need_base(base_url, "/pos/customer-credit-refunds", refunds_missing_text));
    return JsonRequest{std::move(url), core::record::to_json(request)};
}

// Serves both creating and voiding, since either call is answered with a single refund record.
Result<CustomerCreditRefund> read_refund(const Result<std::string>& answer) {
    return answer::decode_answer<CustomerCreditRefund>(answer);
}

Result<JsonRequest> void_refund_request(std::string_view base_url, const Uuid& refund_id) {
    auto url =
        QM_TRY(answer::need_base(base_url, "/pos/customer-credit-refunds/" + refund_id.to_string() + "/void",
                                 "Configura la URL del BFF para anular reembolsos."));
    // The refund is named in the path, so the body is just an empty JSON object.
    return JsonRequest{std::move(url), "{}"};
}

Result<std::string> shift_refunds_url(std::string_view base_url, const Uuid& shift_id) {
    return answer::need_base(base_url, "/pos/customer-credit-refunds/shift/" + shift_id.to_string(),
                             refunds_missing_text);
}

Result<std::vector<CustomerCreditRefund>> read_refunds(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<CustomerCreditRefund>(answer);
}

Result<std::string> partners_url(std::string_view base_url, std::string_view query, std::uint32_t take) {
    std::string_view q = core::text::trim(query);
    std::string path = "/pos/partners?";
    // The query is encoded so that its own & or = cannot split the parameter: "a&b" with take 20
    // gives /pos/partners?q=a%26b&take=20. The prefix query:: still finds the namespace despite
    // the parameter of that name, because lookup before :: skips variables.
    if (!q.empty()) path += "q=" + query::uri_component(q) + "&";
    path += "take=" + std::to_string(take);
    return answer::need_base(base_url, path, "Configura la URL del BFF para buscar terceros.");
}

Result<std::vector<PosSupplier>> read_partners(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<PosSupplier>(answer);
}

// Not a coroutine: the request is turned into JSON before the Task is returned, so the referenced
// object need not outlive this call.
Task<Result<CustomerCreditRefund>> create_refund(http_client::ApiEnv env,
                                                 const CreateCustomerCreditRefundRequest& request) {
    return answer::post_then(env, create_refund_request(env.base_url(), request), read_refund);
}

Task<Result<CustomerCreditRefund>> void_refund(http_client::ApiEnv env, Uuid refund_id) {
    return answer::post_then(env, void_refund_request(env.base_url(), refund_id), read_refund);
}

Task<Result<std::vector<CustomerCreditRefund>>> fetch_shift_refunds(http_client::ApiEnv env, Uuid shift_id) {
    return answer::get_then(env, shift_refunds_url(env.base_url(), shift_id), read_refunds);
}

Task<Result<std::vector<PosSupplier>>> search_partners(http_client::ApiEnv env, std::string query,
                                                       std::uint32_t take) {
    return answer::get_then(env, partners_url(env.base_url(), query, take), read_partners);
}

}  // namespace quillmark_ui::infrastructure::api::partners_api
