// credit_balance_api: the customer's credit (advances and credit memos) usable as payment.
#pragma once

#include <string>

#include "domain/credit_balance.hpp"
#include "infrastructure/api/http_client.hpp"

namespace quillmark_ui::infrastructure::api::credit_balance_api {

using core::Result;
using core::Uuid;
using domain::credit_balance::CustomerCreditBalance;

Result<std::string> balance_url(std::string_view base_url, const Uuid& customer_id);
Result<CustomerCreditBalance> read_balance(const Result<std::string>& answer);

Task<Result<CustomerCreditBalance>> fetch_balance(http_client::ApiEnv env, Uuid customer_id);

}  // namespace quillmark_ui::infrastructure::api::credit_balance_api
