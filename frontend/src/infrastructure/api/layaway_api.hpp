// layaway_api: layaways: create, deposit, complete and the customer's list. The four
// share one server-address check and its text.
#pragma once

#include <string>
#include <vector>

#include "domain/layaway.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::layaway_api {

using core::Result;
using core::Uuid;
using domain::layaway::CompleteSalesLayawayRequest;
using domain::layaway::CreateSalesLayawayRequest;
using domain::layaway::SalesLayaway;
using domain::layaway::SalesLayawayDepositRequest;

// ensure_base: the URL of `path`, or the layaways' plain-message error.
Result<std::string> ensure_base(std::string_view base_url, std::string_view path);

Result<JsonRequest> create_request(std::string_view base_url, const CreateSalesLayawayRequest& request);
Result<JsonRequest> deposit_request(std::string_view base_url, const Uuid& layaway_id,
                                    const SalesLayawayDepositRequest& request);
Result<JsonRequest> complete_request(std::string_view base_url, const Uuid& layaway_id,
                                     const CompleteSalesLayawayRequest& request);
// read_layaway: the body as received; a blank body is unreadable.
Result<SalesLayaway> read_layaway(const Result<std::string>& answer);
Result<std::string> by_customer_url(std::string_view base_url, const Uuid& customer_id);
Result<std::vector<SalesLayaway>> read_layaways(const Result<std::string>& answer);

Task<Result<SalesLayaway>> create(http_client::ApiEnv env, const CreateSalesLayawayRequest& request);
Task<Result<SalesLayaway>> deposit(http_client::ApiEnv env, Uuid layaway_id,
                                   const SalesLayawayDepositRequest& request);
Task<Result<SalesLayaway>> complete(http_client::ApiEnv env, Uuid layaway_id,
                                    const CompleteSalesLayawayRequest& request);
Task<Result<std::vector<SalesLayaway>>> fetch_by_customer(http_client::ApiEnv env, Uuid customer_id);

}  // namespace quillmark_ui::infrastructure::api::layaway_api
