// receipt_api: cash receipt requests (see receipt_api.hpp).
#include "infrastructure/api/receipt_api.hpp"

#include "infrastructure/api/answer.hpp"

namespace quillmark_ui::infrastructure::api::receipt_api {

// Handles cash receipts: creating, voiding, listing by shift, and looking up a customer's pending
// invoices. Each operation has a builder that yields a request or URL, or an error naming the
// action that lacks an address, and a reader that decodes the answer. The Task functions at the
// end join the two through post_then or get_then. Apart from those, the functions do no network
// work.
Result<JsonRequest> create_request(std::string_view base_url, const CreatePosReceiptRequest& request) {
    auto url = QM_TRY(
        answer::need_base(base_url, "/pos/receipts", "Configura la URL del BFF para registrar cobros."));
    return JsonRequest{std::move(url), core::record::to_json(request)};
}

// Create and void share this reader, so the server must answer a void with the full receipt too,
// not with an empty body.
Result<PosReceipt> read_receipt(const Result<std::string>& answer) {
    return answer::decode_answer<PosReceipt>(answer);
}

Result<JsonRequest> void_request(std::string_view base_url, const Uuid& receipt_id) {
    auto url = QM_TRY(answer::need_base(base_url, "/pos/receipts/" + receipt_id.to_string() + "/void",
                                        "Configura la URL del BFF para anular cobros."));
    // The path already names the receipt and the action, so the body carries no data but is still
    // valid JSON.
    return JsonRequest{std::move(url), "{}"};
}

Result<std::string> shift_receipts_url(std::string_view base_url, const Uuid& shift_id) {
    return answer::need_base(base_url, "/pos/receipts/shift/" + shift_id.to_string(),
                             "Configura la URL del BFF para consultar cobros.");
}

// Decodes the list as one ordinary value, without the empty-list fallback that
// read_pending_invoices uses. Swapping the helpers would turn a blank answer from an error into
// "no receipts".
Result<std::vector<PosReceipt>> read_receipts(const Result<std::string>& answer) {
    return answer::decode_answer<std::vector<PosReceipt>>(answer);
}

Result<std::string> pending_invoices_url(std::string_view base_url, const Uuid& customer_id) {
    // The customer goes in the query string, unlike the shift and receipt ids, which are path
    // segments.
    return answer::need_base(base_url, "/pos/receipts/pending-invoices?customerId=" + customer_id.to_string(),
                             "Configura la URL del BFF para consultar facturas pendientes.");
}

Result<std::vector<PendingInvoiceSummary>> read_pending_invoices(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<PendingInvoiceSummary>(answer);
}

// The reference is needed just during this call: create_request has written the JSON before
// post_then is entered.
Task<Result<PosReceipt>> create_receipt(http_client::ApiEnv env, const CreatePosReceiptRequest& request) {
    return answer::post_then(env, create_request(env.base_url(), request), read_receipt);
}

Task<Result<PosReceipt>> void_receipt(http_client::ApiEnv env, Uuid receipt_id) {
    return answer::post_then(env, void_request(env.base_url(), receipt_id), read_receipt);
}

Task<Result<std::vector<PosReceipt>>> fetch_shift_receipts(http_client::ApiEnv env, Uuid shift_id) {
    return answer::get_then(env, shift_receipts_url(env.base_url(), shift_id), read_receipts);
}

Task<Result<std::vector<PendingInvoiceSummary>>> fetch_pending_invoices_for_customer(http_client::ApiEnv env,
                                                                                     Uuid customer_id) {
    return answer::get_then(env, pending_invoices_url(env.base_url(), customer_id), read_pending_invoices);
}

}  // namespace quillmark_ui::infrastructure::api::receipt_api
