// receipt_api: cash received from customers: create, void, the shift's list, and the
// customer's invoices still pending payment.
#pragma once

#include <string>
#include <vector>

#include "domain/receipt.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::receipt_api {

using core::Result;
using core::Uuid;
using domain::receipt::CreatePosReceiptRequest;
using domain::receipt::PendingInvoiceSummary;
using domain::receipt::PosReceipt;

Result<JsonRequest> create_request(std::string_view base_url, const CreatePosReceiptRequest& request);
Result<PosReceipt> read_receipt(const Result<std::string>& answer);
Result<JsonRequest> void_request(std::string_view base_url, const Uuid& receipt_id);
Result<std::string> shift_receipts_url(std::string_view base_url, const Uuid& shift_id);
// read_receipts: a blank body is unreadable.
Result<std::vector<PosReceipt>> read_receipts(const Result<std::string>& answer);
Result<std::string> pending_invoices_url(std::string_view base_url, const Uuid& customer_id);
// read_pending_invoices: a blank body is the empty list.
Result<std::vector<PendingInvoiceSummary>> read_pending_invoices(const Result<std::string>& answer);

Task<Result<PosReceipt>> create_receipt(http_client::ApiEnv env, const CreatePosReceiptRequest& request);
Task<Result<PosReceipt>> void_receipt(http_client::ApiEnv env, Uuid receipt_id);
Task<Result<std::vector<PosReceipt>>> fetch_shift_receipts(http_client::ApiEnv env, Uuid shift_id);
Task<Result<std::vector<PendingInvoiceSummary>>> fetch_pending_invoices_for_customer(http_client::ApiEnv env,
                                                                                     Uuid customer_id);

}  // namespace quillmark_ui::infrastructure::api::receipt_api
