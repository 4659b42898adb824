// suppliers_api: creating a supplier from the expense dialog's quick add.
#pragma once

#include <string>

#include "domain/expense.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::suppliers_api {

using core::Result;
using domain::expense::CreatePosSupplierRequest;
using domain::expense::PosSupplier;

// Splits supplier creation into a request builder and an answer reader that work on plain values,
// and chains them into one task; a failure to form the URL is returned as an error in place of the
// request.
Result<JsonRequest> create_request(std::string_view base_url, const CreatePosSupplierRequest& request);
Result<PosSupplier> read_supplier(const Result<std::string>& answer);

Task<Result<PosSupplier>> create_supplier(http_client::ApiEnv env, const CreatePosSupplierRequest& request);

}  // namespace quillmark_ui::infrastructure::api::suppliers_api
