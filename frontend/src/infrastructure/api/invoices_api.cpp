// invoices_api: invoice reads (see invoices_api.hpp).
#include "infrastructure/api/invoices_api.hpp"

#include "infrastructure/api/answer.hpp"
#include "infrastructure/api/query.hpp"

namespace quillmark_ui::infrastructure::api::invoices_api {

// Reads invoices and daily totals from the shop's checkout service. Each read has three parts: a
// function that builds the URL, one that decodes the answer, and a fetch that hands both to
// answer::get_then. The URL functions return a result, so a base URL that is not configured
// surfaces as an error with a text specific to that read. Nothing here keeps state between calls.
Result<std::string> daily_summary_url(std::string_view base_url, const std::optional<CivilDate>& day) {
    std::string path = "/api/tenant/pos-checkout/daily-summary";
    // Without a day the parameter is left out altogether, and the choice of day falls to the
    // server.
    if (day) path += "?date=" + query::date_text(*day);
    return answer::need_base(base_url, path, "Configura la URL del BFF para el resumen diario.");
}

Result<DailySummary> read_daily_summary(const Result<std::string>& answer) {
    QM_TRY_VOID(answer);
    // A blank body is not valid JSON and would fail to decode, so it is taken as a day without
    // figures and gives a default summary. A failed request has already returned above.
    if (core::text::trim(*answer).empty()) return DailySummary{};
    return answer::decode<DailySummary>(*answer);
}

// The id goes into the path unencoded because a UUID's text holds only hexadecimal digits and
// hyphens.
Result<std::string> shift_invoices_url(std::string_view base_url, const Uuid& shift_id) {
    return answer::need_base(base_url, "/api/tenant/pos-checkout/shift/" + shift_id.to_string() + "/invoices",
                             "Configura la URL del BFF para listar facturas del turno.");
}

// The three list reads share this decoder; the single-invoice read does not, as it has no empty
// list to fall back on.
Result<std::vector<ShiftInvoiceSummary>> read_shift_invoices(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<ShiftInvoiceSummary>(answer);
}

Result<std::string> invoice_lines_url(std::string_view base_url, const Uuid& invoice_id) {
    return answer::need_base(base_url,
                             "/api/tenant/pos-checkout/invoice/" + invoice_id.to_string() + "/lines",
                             "Configura la URL del BFF para cargar líneas de factura.");
}

Result<std::vector<InvoiceLineDetail>> read_invoice_lines(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<InvoiceLineDetail>(answer);
}

Result<std::string> invoice_payments_url(std::string_view base_url, const Uuid& invoice_id) {
    return answer::need_base(base_url,
                             "/api/tenant/pos-checkout/invoice/" + invoice_id.to_string() + "/payments",
                             "Configura la URL del BFF para cargar pagos de factura.");
}

Result<std::vector<InvoicePaymentLine>> read_invoice_payments(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<InvoicePaymentLine>(answer);
}

// The number is typed text, so it is encoded before it joins the path. Trimming has to come first,
// because an encoded space is no longer a space: " F12 " goes out as F12, not as %20F12%20.
Result<std::string> by_number_url(std::string_view base_url, std::string_view invoice_number) {
    return answer::need_base(base_url,
                             "/api/tenant/pos-checkout/invoices/by-number/" +
                                 query::percent_encode(core::text::trim(invoice_number)),
                             "Configura la URL del BFF para buscar facturas.");
}

// Expects one invoice object rather than a list.
Result<ShiftInvoiceSummary> read_by_number(const Result<std::string>& answer) {
    return answer::decode_answer<ShiftInvoiceSummary>(answer);
}

// The base URL is read when the fetch is called, and the URL result is passed on unopened, error
// or not.
Task<Result<DailySummary>> fetch_daily_summary(http_client::ApiEnv env, std::optional<CivilDate> day) {
    return answer::get_then(env, daily_summary_url(env.base_url(), day), read_daily_summary);
}

// The id is used up while building the URL, so the task does not depend on it afterwards.
Task<Result<std::vector<ShiftInvoiceSummary>>> fetch_shift_invoices(http_client::ApiEnv env, Uuid shift_id) {
    return answer::get_then(env, shift_invoices_url(env.base_url(), shift_id), read_shift_invoices);
}

Task<Result<std::vector<InvoiceLineDetail>>> fetch_invoice_lines(http_client::ApiEnv env, Uuid invoice_id) {
    return answer::get_then(env, invoice_lines_url(env.base_url(), invoice_id), read_invoice_lines);
}

Task<Result<std::vector<InvoicePaymentLine>>> fetch_invoice_payments(http_client::ApiEnv env,
                                                                     Uuid invoice_id) {
    return answer::get_then(env, invoice_payments_url(env.base_url(), invoice_id), read_invoice_payments);
}

// The URL holds its own encoded copy of the number, so the parameter may end with this call.
Task<Result<ShiftInvoiceSummary>> fetch_invoice_by_number(http_client::ApiEnv env,
                                                          std::string invoice_number) {
    return answer::get_then(env, by_number_url(env.base_url(), invoice_number), read_by_number);
}

}  // namespace quillmark_ui::infrastructure::api::invoices_api
