// invoices_api: invoices already issued by the server: the day's summary, a shift's
// invoices, one invoice's lines and payments, and an invoice found by its number.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/datetime.hpp"
#include "domain/invoice.hpp"
#include "infrastructure/api/http_client.hpp"

namespace quillmark_ui::infrastructure::api::invoices_api {

using core::Result;
using core::Uuid;
using core::datetime::CivilDate;
using domain::invoice::DailySummary;
using domain::invoice::InvoiceLineDetail;
using domain::invoice::InvoicePaymentLine;
using domain::invoice::ShiftInvoiceSummary;

Result<std::string> daily_summary_url(std::string_view base_url, const std::optional<CivilDate>& day);
// read_daily_summary: a blank body is the empty summary.
Result<DailySummary> read_daily_summary(const Result<std::string>& answer);
Result<std::string> shift_invoices_url(std::string_view base_url, const Uuid& shift_id);
Result<std::vector<ShiftInvoiceSummary>> read_shift_invoices(const Result<std::string>& answer);
Result<std::string> invoice_lines_url(std::string_view base_url, const Uuid& invoice_id);
Result<std::vector<InvoiceLineDetail>> read_invoice_lines(const Result<std::string>& answer);
Result<std::string> invoice_payments_url(std::string_view base_url, const Uuid& invoice_id);
Result<std::vector<InvoicePaymentLine>> read_invoice_payments(const Result<std::string>& answer);
// by_number_url: the number trimmed and percent-encoded byte by byte.
Result<std::string> by_number_url(std::string_view base_url, std::string_view invoice_number);
// read_by_number: one invoice; a blank body is unreadable.
Result<ShiftInvoiceSummary> read_by_number(const Result<std::string>& answer);

Task<Result<DailySummary>> fetch_daily_summary(http_client::ApiEnv env, std::optional<CivilDate> day);
Task<Result<std::vector<ShiftInvoiceSummary>>> fetch_shift_invoices(http_client::ApiEnv env, Uuid shift_id);
Task<Result<std::vector<InvoiceLineDetail>>> fetch_invoice_lines(http_client::ApiEnv env, Uuid invoice_id);
Task<Result<std::vector<InvoicePaymentLine>>> fetch_invoice_payments(http_client::ApiEnv env,
                                                                     Uuid invoice_id);
Task<Result<ShiftInvoiceSummary>> fetch_invoice_by_number(http_client::ApiEnv env,
                                                          std::string invoice_number);

}  // namespace quillmark_ui::infrastructure::api::invoices_api
