// credit_balance_api: the credit balance read (see credit_balance_api.hpp).
#include "infrastructure/api/credit_balance_api.hpp"

#include "infrastructure/api/answer.hpp"

namespace quillmark_ui::infrastructure::api::credit_balance_api {

// Reads one customer's credit balance by chaining an address builder, a GET and a JSON decoder,
// with a missing base address reported through the same Result as other failures.
Result<std::string> balance_url(std::string_view base_url, const Uuid& customer_id) {
    return answer::need_base(base_url, "/pos/customer-credit-balance/" + customer_id.to_string(),
                             "Configura la URL del BFF para consultar saldo a favor.");
}

Result<CustomerCreditBalance> read_balance(const Result<std::string>& answer) {
    return answer::decode_answer<CustomerCreditBalance>(answer);
}

// Not a coroutine itself: the address is built at the call, before the returned task is awaited.
Task<Result<CustomerCreditBalance>> fetch_balance(http_client::ApiEnv env, Uuid customer_id) {
    return answer::get_then(env, balance_url(env.base_url(), customer_id), read_balance);
}

}  // namespace quillmark_ui::infrastructure::api::credit_balance_api
