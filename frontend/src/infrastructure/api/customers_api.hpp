// customers_api: finding and creating the customer of a sale. A blank search sends
// nothing; creation is a raw post whose failures keep their status and body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/customer.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::customers_api {

using core::Result;
using domain::customer::CustomerSummary;
using domain::customer::NewCustomer;

// search_url: none (no request, no results) when the trimmed query is empty; the query
// travels URI-component encoded.
Result<std::optional<std::string>> search_url(std::string_view base_url, std::string_view query,
                                              std::uint32_t take);
Result<std::vector<CustomerSummary>> read_search(const Result<std::string>& answer);
Result<JsonRequest> create_request(std::string_view base_url, const NewCustomer& customer);
Result<CustomerSummary> read_create_answer(const Result<http_client::HttpResponse>& answer);

Task<Result<std::vector<CustomerSummary>>> search_customers(http_client::ApiEnv env, std::string query,
                                                            std::uint32_t take);
Task<Result<CustomerSummary>> create_customer(http_client::ApiEnv env, const NewCustomer& customer);

}  // namespace quillmark_ui::infrastructure::api::customers_api
