// voucher_api: shift close, vouchers and shift sales (see voucher_api.hpp).
#include "infrastructure/api/voucher_api.hpp"

#include "infrastructure/api/answer.hpp"
#include "infrastructure/api/query.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::infrastructure::api::voucher_api {

// Builds the requests for closing a shift, listing close vouchers and listing one shift's sales,
// and decodes their answers. Each task pairs a builder with a reader: the builder forms the URL or
// the whole request, post_then or get_then takes it, and the reader turns the answer into domain
// values. Sales need one more step, as each SaleRow is converted into a ShiftInvoiceSummary.
ShiftInvoiceSummary to_invoice_summary(SaleRow row) {
    ShiftInvoiceSummary s;
    // Without a linked invoice the sale's own id stands in, so this field is filled in both cases;
    // related_sales_invoice_id, copied below, tells them apart.
    s.sales_invoice_id = row.related_sales_invoice_id.value_or(row.sale_id);
    // A sale without an invoice number gets an em dash.
    s.invoice_number = row.invoice_number.value_or("\u2014");
    s.total = row.total;
    s.payment_method = std::move(row.payment_method);
    s.created_at = row.client_created_at;
    s.status = std::move(row.status);
    s.source = "pos";
    // An empty entry type counts as a sale; other text is kept as it came.
    s.entry_type = row.entry_type.empty() ? std::string("sale") : std::move(row.entry_type);
    s.related_sales_invoice_id = row.related_sales_invoice_id;
    return s;
}

Result<JsonRequest> close_request(std::string_view base_url, const Uuid& shift_id, const Decimal& actual_cash,
                                  const std::optional<std::string>& notes) {
    auto url =
        QM_TRY(answer::need_base(base_url, "/api/tenant/pos-shifts/close-with-voucher", missing_base_text));
    // The last member is fixed to false; callers have no parameter for it.
    domain::voucher::CloseShiftWithVoucherRequest body{shift_id, actual_cash, notes, false};
    return JsonRequest{std::move(url), core::record::to_json(body)};
}

Result<PosShiftCloseVoucher> read_close_answer(const Result<std::string>& answer) {
    return answer::decode_answer<PosShiftCloseVoucher>(answer);
}

Result<std::string> vouchers_url(std::string_view base_url, const DateTime& from, const DateTime& to,
                                 const std::optional<Uuid>& register_id) {
    // RFC 3339 times contain colons, which are reserved characters in a URL, hence the encoding.
    std::string path =
        "/api/tenant/pos-shifts/vouchers?from=" + query::percent_encode(wire_time::rfc3339_utc(from)) +
        "&to=" + query::percent_encode(wire_time::rfc3339_utc(to));
    // Without a register the parameter is left out, not sent empty. A UUID's text is hex digits
    // and hyphens, so it needs no encoding.
    if (register_id) path += "&registerId=" + register_id->to_string();
    return answer::need_base(base_url, path, missing_base_text);
}

Result<std::vector<PosShiftCloseVoucher>> read_vouchers(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<PosShiftCloseVoucher>(answer);
}

Result<std::string> shift_sales_url(std::string_view base_url, const Uuid& shift_id) {
    return answer::need_base(base_url, "/api/tenant/pos-shifts/" + shift_id.to_string() + "/invoices",
                             missing_base_text);
}

Result<std::vector<ShiftInvoiceSummary>> read_shift_sales(const Result<std::string>& answer) {
    auto rows = QM_TRY(answer::decode_list_or_empty<SaleRow>(answer));
    std::vector<ShiftInvoiceSummary> out;
    out.reserve(rows.size());
    // The rows are moved from here and must not be read afterwards.
    for (auto& row : rows) out.push_back(to_invoice_summary(std::move(row)));
    return out;
}

Task<Result<PosShiftCloseVoucher>> close_shift_with_voucher(http_client::ApiEnv env, Uuid shift_id,
                                                            Decimal actual_cash,
                                                            std::optional<std::string> notes) {
    // The parameters end with this call, so close_request has to put them into the body before the
    // task is returned.
    return answer::post_then(env, close_request(env.base_url(), shift_id, actual_cash, notes),
                             read_close_answer);
}

Task<Result<std::vector<PosShiftCloseVoucher>>> fetch_vouchers(http_client::ApiEnv env, DateTime from,
                                                               DateTime to, std::optional<Uuid> register_id) {
    return answer::get_then(env, vouchers_url(env.base_url(), from, to, register_id), read_vouchers);
}

Task<Result<std::vector<ShiftInvoiceSummary>>> fetch_shift_sales(http_client::ApiEnv env, Uuid shift_id) {
    return answer::get_then(env, shift_sales_url(env.base_url(), shift_id), read_shift_sales);
}

}  // namespace quillmark_ui::infrastructure::api::voucher_api
