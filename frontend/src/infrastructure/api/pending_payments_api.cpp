// pending_payments_api: pending invoices and their payment (see pending_payments_api.hpp).
#include "infrastructure/api/pending_payments_api.hpp"

#include "infrastructure/api/answer.hpp"

namespace quillmark_ui::infrastructure::api::pending_payments_api {

using core::PosError;

// Lists a shift's pending invoices and posts a payment against one of them. The list goes through
// the shared get_then path with a URL builder and a reader. The payment has its own coroutine,
// because its reader needs the HTTP status as well as the body.
Result<std::string> pending_url(std::string_view base_url, const Uuid& shift_id) {
    return answer::need_base(base_url,
                             "/api/tenant/pos-checkout/pending-invoices?shiftId=" + shift_id.to_string(),
                             missing_base_text);
}

Result<PendingInvoicesFetch> read_pending(const Result<std::string>& answer) {
    QM_TRY_VOID(answer);
    // The object form is tried first and a failure here is not reported; the body is then decoded
    // as a bare array, so an unreadable answer yields the error of that second attempt.
    if (auto wire = core::record::from_json<PendingInvoicesListWire>(*answer)) {
        PendingInvoicesFetch out{std::move(wire->invoices), std::nullopt};
        // A blank warning such as "  " is dropped, so callers can take a present warning as text
        // to show.
        if (wire->warning && !core::text::trim(*wire->warning).empty())
            out.warning = std::move(wire->warning);
        return out;
    }
    auto rows = QM_TRY(answer::decode<std::vector<PendingInvoiceRow>>(*answer));
    return PendingInvoicesFetch{std::move(rows), std::nullopt};
}

Result<JsonRequest> payment_request(std::string_view base_url, const Uuid& invoice_id,
                                    const std::optional<Uuid>& register_id, const Uuid& payment_method_id,
                                    std::string_view method_name, const Decimal& amount) {
    auto url = QM_TRY(
        answer::need_base(base_url, "/api/tenant/pos-checkout/" + invoice_id.to_string() + "/apply-payment",
                          missing_base_text));
    // Both aggregates are filled by position, so their member order matters. With the limit of 20
    // bytes, 19 ASCII letters followed by a two-byte é are cut to the 19 letters, not to half a
    // character.
    ApplyPaymentWire body{register_id,
                          {PaymentLineWire{std::string(answer::cut_bytes(method_name, max_method_bytes)),
                                           amount, payment_method_id}}};
    return JsonRequest{std::move(url), core::record::to_json(body)};
}

Result<ApplyPaymentResult> read_payment_answer(const Result<http_client::HttpResponse>& answer) {
    // A failed exchange has no status to look at, so its error is passed on first.
    QM_TRY_VOID(answer);
    if (answer->status < 200 || answer->status > 299)
        return tl::unexpected(PosError::http(answer->status, answer->body));
    return answer::decode<ApplyPaymentResult>(answer->body);
}

Task<Result<PendingInvoicesFetch>> fetch_pending_for_shift(http_client::ApiEnv env, Uuid shift_id) {
    return answer::get_then(env, pending_url(env.base_url(), shift_id), read_pending);
}

Task<Result<ApplyPaymentResult>> apply_payment(http_client::ApiEnv env, Uuid invoice_id,
                                               std::optional<Uuid> register_id, Uuid payment_method_id,
                                               std::string method_name, Decimal amount) {
    auto request = QM_CO_TRY(
        payment_request(env.base_url(), invoice_id, register_id, payment_method_id, method_name, amount));
    co_return read_payment_answer(
        co_await http_client::post_json_raw(env, std::move(request.url), std::move(request.body)));
}

}  // namespace quillmark_ui::infrastructure::api::pending_payments_api
