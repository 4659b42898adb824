// layaway_api: layaway requests (see layaway_api.hpp).
#include "infrastructure/api/layaway_api.hpp"

#include "infrastructure/api/answer.hpp"

namespace quillmark_ui::infrastructure::api::layaway_api {

namespace {

// The three layaway writes share this step. The address is checked first, so a missing base URL
// returns its error before the body is turned into JSON. Body can be any record that
// core::record::to_json accepts, so another write needs only its record and its path.
template <class Body>
Result<JsonRequest> post_body(std::string_view base_url, const std::string& path, const Body& body) {
    auto url = QM_TRY(ensure_base(base_url, path));
    return JsonRequest{std::move(url), core::record::to_json(body)};
}

}  // namespace

// The header declares it, which lets post_body call it above this definition.
Result<std::string> ensure_base(std::string_view base_url, std::string_view path) {
    return answer::need_base(base_url, path, "Configura la URL del BFF para consultar apartados.");
}

Result<JsonRequest> create_request(std::string_view base_url, const CreateSalesLayawayRequest& request) {
    return post_body(base_url, "/pos/layaways", request);
}

Result<JsonRequest> deposit_request(std::string_view base_url, const Uuid& layaway_id,
                                    const SalesLayawayDepositRequest& request) {
    return post_body(base_url, "/pos/layaways/" + layaway_id.to_string() + "/deposit", request);
}

Result<JsonRequest> complete_request(std::string_view base_url, const Uuid& layaway_id,
                                     const CompleteSalesLayawayRequest& request) {
    return post_body(base_url, "/pos/layaways/" + layaway_id.to_string() + "/complete", request);
}

Result<SalesLayaway> read_layaway(const Result<std::string>& answer) {
    return answer::decode_answer<SalesLayaway>(answer);
}

Result<std::string> by_customer_url(std::string_view base_url, const Uuid& customer_id) {
    return ensure_base(base_url, "/pos/layaways/customer/" + customer_id.to_string());
}

// Reads with decode_list_or_empty where read_layaway uses decode_answer: a customer with no
// layaways is an ordinary result, not a failure.
Result<std::vector<SalesLayaway>> read_layaways(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<SalesLayaway>(answer);
}

// The body is already JSON when post_then gets it, so `request` must live only until this function
// returns, not until the task ends; deposit and complete work the same way. An error from
// create_request is handed to post_then as a value.
Task<Result<SalesLayaway>> create(http_client::ApiEnv env, const CreateSalesLayawayRequest& request) {
    return answer::post_then(env, create_request(env.base_url(), request), read_layaway);
}

Task<Result<SalesLayaway>> deposit(http_client::ApiEnv env, Uuid layaway_id,
                                   const SalesLayawayDepositRequest& request) {
    return answer::post_then(env, deposit_request(env.base_url(), layaway_id, request), read_layaway);
}

Task<Result<SalesLayaway>> complete(http_client::ApiEnv env, Uuid layaway_id,
                                    const CompleteSalesLayawayRequest& request) {
    return answer::post_then(env, complete_request(env.base_url(), layaway_id, request), read_layaway);
}

// The only read among the four: it goes through get_then with a bare URL, since there is no body
// to send.
Task<Result<std::vector<SalesLayaway>>> fetch_by_customer(http_client::ApiEnv env, Uuid customer_id) {
    return answer::get_then(env, by_customer_url(env.base_url(), customer_id), read_layaways);
}

}  // namespace quillmark_ui::infrastructure::api::layaway_api
