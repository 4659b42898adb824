// customers_api: customer search and creation (see customers_api.hpp).
#include "infrastructure/api/customers_api.hpp"

#include "infrastructure/api/answer.hpp"
#include "infrastructure/api/query.hpp"

namespace quillmark_ui::infrastructure::api::customers_api {

using core::PosError;

// Finds customers by text and creates new ones, each as a request builder paired with an answer
// reader. Search has a third result besides address and error: an empty optional, which
// search_customers turns into an empty list without touching the network. The base address is
// checked first, so a blank query without a configured base is still an error. Creation reads the
// raw status itself, as 200 and 201 both mean success.
Result<std::optional<std::string>> search_url(std::string_view base_url, std::string_view query,
                                              std::uint32_t take) {
    if (base_url.empty())
        return tl::unexpected(PosError::message("Configura la URL del BFF para buscar clientes."));
    std::string_view q = core::text::trim(query);
    if (q.empty()) return std::optional<std::string>{};
    // With take 20, the query " ana " gives "q=ana&take=20"; encoding keeps characters such as "&"
    // from starting a new parameter.
    return std::optional<std::string>{join_url(
        base_url,
        "/api/tenant/pos-customers/search?q=" + query::uri_component(q) + "&take=" + std::to_string(take))};
}

Result<std::vector<CustomerSummary>> read_search(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<CustomerSummary>(answer);
}

Result<JsonRequest> create_request(std::string_view base_url, const NewCustomer& customer) {
    auto url = QM_TRY(answer::need_base(base_url, "/api/tenant/pos-customers/",
                                        "Configura la URL del BFF para crear clientes."));
    return JsonRequest{std::move(url), core::record::to_json(customer)};
}

Result<CustomerSummary> read_create_answer(const Result<http_client::HttpResponse>& answer) {
    QM_TRY_VOID(answer);
    if (answer->status == 200 || answer->status == 201) return answer::decode<CustomerSummary>(answer->body);
    // Kept apart from the general HTTP error so callers can recognise a lost session by its kind;
    // this case drops the body.
    if (answer->status == 401) return tl::unexpected(PosError::unauthorized());
    return tl::unexpected(PosError::http(answer->status, answer->body));
}

Task<Result<std::vector<CustomerSummary>>> search_customers(http_client::ApiEnv env, std::string query,
                                                            std::uint32_t take) {
    auto url = QM_CO_TRY(search_url(env.base_url(), query, take));
    if (!url) co_return std::vector<CustomerSummary>{};
    co_return read_search(co_await http_client::get_text_credentials(env, std::move(*url)));
}

// The customer arrives by reference, so it is serialised here, before any coroutine exists. A
// coroutine taking that reference could resume after the caller's object is gone.
Task<Result<CustomerSummary>> create_customer(http_client::ApiEnv env, const NewCustomer& customer) {
    auto request = create_request(env.base_url(), customer);
    // The lambda captures nothing and takes its state as by-value parameters, which are copied
    // into the coroutine frame. Captures would live in the closure, a temporary destroyed at the
    // end of this statement while the task may still be pending.
    return [](http_client::ApiEnv e, Result<JsonRequest> r) -> Task<Result<CustomerSummary>> {
        QM_CO_TRY_VOID(r);
        co_return read_create_answer(
            co_await http_client::post_json_raw(e, std::move(r->url), std::move(r->body)));
    }(env, std::move(request));
}

}  // namespace quillmark_ui::infrastructure::api::customers_api
