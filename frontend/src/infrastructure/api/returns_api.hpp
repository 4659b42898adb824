// returns_api: registering a return of goods against an invoice.
#pragma once

#include <string>

#include "domain/return_order.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::returns_api {

using core::Result;
using domain::return_order::PosReturnRequest;
using domain::return_order::PosReturnResponse;

// Splits a return post into a request builder and an answer reader, which submit_return joins
// around the network call, so each half can be checked without a server.
Result<JsonRequest> return_request(std::string_view base_url, const PosReturnRequest& request);
// Takes the whole result of the post, so a failed post arrives here too.
Result<PosReturnResponse> read_return_answer(const Result<std::string>& answer);

Task<Result<PosReturnResponse>> submit_return(http_client::ApiEnv env, const PosReturnRequest& request);

}  // namespace quillmark_ui::infrastructure::api::returns_api
