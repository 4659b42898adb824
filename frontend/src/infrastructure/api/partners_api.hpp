// partners_api: refunds of customer credit (create, void, the shift's list) and the
// search of third parties used to pick a supplier.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/credit_refund.hpp"
#include "domain/expense.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::partners_api {

using core::Result;
using core::Uuid;
using domain::credit_refund::CreateCustomerCreditRefundRequest;
using domain::credit_refund::CustomerCreditRefund;
using domain::expense::PosSupplier;

Result<JsonRequest> create_refund_request(std::string_view base_url,
                                          const CreateCustomerCreditRefundRequest& request);
Result<CustomerCreditRefund> read_refund(const Result<std::string>& answer);
Result<JsonRequest> void_refund_request(std::string_view base_url, const Uuid& refund_id);
Result<std::string> shift_refunds_url(std::string_view base_url, const Uuid& shift_id);
// read_refunds: a blank body is the empty list.
Result<std::vector<CustomerCreditRefund>> read_refunds(const Result<std::string>& answer);
// partners_url: the query trimmed and URI-component encoded; left out when blank.
Result<std::string> partners_url(std::string_view base_url, std::string_view query, std::uint32_t take);
Result<std::vector<PosSupplier>> read_partners(const Result<std::string>& answer);

Task<Result<CustomerCreditRefund>> create_refund(http_client::ApiEnv env,
                                                 const CreateCustomerCreditRefundRequest& request);
Task<Result<CustomerCreditRefund>> void_refund(http_client::ApiEnv env, Uuid refund_id);
Task<Result<std::vector<CustomerCreditRefund>>> fetch_shift_refunds(http_client::ApiEnv env, Uuid shift_id);
Task<Result<std::vector<PosSupplier>>> search_partners(http_client::ApiEnv env, std::string query,
                                                       std::uint32_t take);

}  // namespace quillmark_ui::infrastructure::api::partners_api
