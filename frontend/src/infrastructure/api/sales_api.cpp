// sales_api: the queued sale's body and the reading of its answer.
#include "infrastructure/api/sales_api.hpp"

#include <fmt/format.h>

#include "core/text.hpp"
#include "core/try.hpp"
#include "infrastructure/api/checkout_api.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::infrastructure::api::sales_api {

using core::PosError;
using domain::payment::PaymentDetails;
using domain::payment::PaymentDraft;
using domain::payment::PaymentMethodKind;

namespace {

// Rebuilds the body of a sale kept in the local queue, posts it and sorts the answer into what
// should happen to the sale next. submit_sale calls build_upload_request, which gets the record
// from build_upload_body, then awaits the post and hands its result to classify_upload. Payments
// come from stored_payments, which tries the list of drafts first and falls back to older forms. A
// body that cannot be built comes back as an error, not as an outcome.
std::vector<PaymentDraft> stored_payments(const storage::sale_store::OfflineSale& sale,
                                          const core::Decimal& total,
                                          const core::uuid::RandomSource& random) {
    if (sale.payment_json && !sale.payment_json->empty()) {
        // Whatever parses as a list of drafts is final, even an empty list; the older forms are
        // tried only when this parse fails.
        if (auto drafts = core::record::from_json<std::vector<PaymentDraft>>(*sale.payment_json))
            return *drafts;
        // The older single object gives only method, received amount and reference, so the draft
        // is made for the whole cart total.
        if (auto legacy = core::record::from_json<PaymentDetails>(*sale.payment_json)) {
            PaymentDraft draft = PaymentDraft::make(legacy->method, total, random);
            draft.received_amount = legacy->received;
            draft.reference = legacy->reference;
            return {draft};
        }
    }
    // Reached when payment_json is missing, empty or fits neither form; the sale's payment_method
    // text then decides alone.
    PaymentDraft draft = PaymentDraft::make(PaymentMethodKind::from_api(sale.payment_method), total, random);
    // With no stored received amount, cash counts as paid exactly: a total of 50 is sent with 50
    // received.
    if (draft.method_kind == PaymentMethodKind::Cash) draft.received_amount = total;
    return {draft};
}

}  // namespace

// An unreadable cart, a failed total or a failed line ends the build with an error. An unreadable
// customer snapshot does not: the sale then goes out without an inline customer.
Result<sale_wire::CheckoutRequestWire> build_upload_body(const storage::sale_store::OfflineSale& sale,
                                                         const core::uuid::RandomSource& random) {
    auto cart = core::record::from_json<domain::cart::PosCart>(sale.cart_json);
    if (!cart) return tl::unexpected(PosError::invalid_response(std::move(cart).error()));
    auto totals = QM_TRY(cart->totals());

    sale_wire::CheckoutRequestWire body;
    // Each retry sends the stored id rather than a new one, which lets a server that already holds
    // the sale answer 409, read as synced in classify_upload.
    body.local_id = sale.local_id;
    body.shift_id = sale.shift_id;
    body.warehouse_id = cart->selected_warehouse_id;
    body.client_created_at = wire_time::rfc3339_utc(sale.created_at);
    body.customer_id = sale.customer_id;
    if (sale.customer_snapshot_json && !sale.customer_snapshot_json->empty()) {
        auto customer = core::record::from_json<domain::customer::NewCustomer>(*sale.customer_snapshot_json);
        // A snapshot with a blank name is dropped like an unreadable one; customer_id is copied
        // whatever happens here.
        if (customer && !core::text::is_blank(customer->name)) body.customer_inline = *customer;
    }
    body.lines = QM_TRY(sale_wire::build_lines(cart->lines));
    for (const auto& draft : stored_payments(sale, totals.total, random))
        body.payments.push_back(sale_wire::build_payment(draft));
    body.notes = sale.notes;
    body.invoice_term_id = cart->selected_invoice_term_id;
    body.cost_center_id = cart->selected_cost_center_id;
    return body;
}

Result<JsonRequest> build_upload_request(std::string_view base_url,
                                         const storage::sale_store::OfflineSale& sale,
                                         const core::uuid::RandomSource& random) {
    // Checked before the body is built, so a missing address is reported even for a sale whose
    // cart cannot be read.
    if (base_url.empty())
        return tl::unexpected(PosError::message("Configura la URL del BFF para subir ventas."));
    auto body = QM_TRY(build_upload_body(sale, random));
    return JsonRequest{join_url(base_url, checkout_api::checkout_path), core::record::to_json(body)};
}

// Only 200 and 201 are read as success. A 401 and a 409 have their own outcomes, other 4xx codes
// are rejected with the server's text, and the remaining codes, such as 204, 302 or 500, are
// retryable.
Result<SaleUploadOutcome> classify_upload(Result<http_client::HttpResponse> answer) {
    // This must come before the general error check, which would return a network failure as an
    // error instead of a retryable outcome.
    if (!answer && answer.error().kind() == PosError::Kind::Network)
        return SaleUploadOutcome{outcome::Retryable{0, answer.error().text()}};
    QM_TRY_VOID(std::move(answer));
    const auto status = answer->status;
    if (status == 200 || status == 201) {
        // A body that is not the shop's answer (a proxy's page, a cut-off text) proves nothing:
        // the sale stays queued, and its next upload is settled by the shop's 409 if it has it.
        const auto trimmed = core::text::trim(answer->body);
        if (trimmed.empty())
            return SaleUploadOutcome{
                outcome::Retryable{status, "Respuesta vacía del servidor (revisa proxy/BFF)."}};
        auto read = core::record::from_json<PosCheckoutSyncResponse>(answer->body);
        if (!read)
            return SaleUploadOutcome{
                outcome::Retryable{status, fmt::format("Respuesta ilegible del servidor. Fragmento: {}",
                                                       wire_time::first_chars(trimmed, 120))}};
        PosCheckoutSyncResponse response = std::move(*read);
        outcome::Synced synced;
        // The invoice id is optional in the answer, so a readable body without it still counts as
        // synced.
        if (response.sales_invoice_id) synced.invoice_id = response.sales_invoice_id->to_string();
        synced.invoice_number = std::move(response.invoice_number);
        synced.seller_name = std::move(response.seller_name);
        return SaleUploadOutcome{std::move(synced)};
    }
    if (status == 401) return SaleUploadOutcome{outcome::Unauthorized{}};
    // Synced without invoice details. It has to precede the 4xx range below, which would turn it
    // into a rejection.
    if (status == 409) return SaleUploadOutcome{outcome::Synced{}};
    if (status >= 400 && status <= 499)
        return SaleUploadOutcome{outcome::Rejected{status, std::move(answer->body)}};
    return SaleUploadOutcome{outcome::Retryable{status, std::move(answer->body)}};
}

// The sale is taken by value, so the coroutine owns it while the post is pending. A failed build
// ends here before anything is sent.
Task<Result<SaleUploadOutcome>> submit_sale(http_client::ApiEnv env, storage::sale_store::OfflineSale sale) {
    auto request = QM_CO_TRY(build_upload_request(env.base_url(), sale, wire_time::random_bytes));
    auto posting = http_client::post_json_raw(env, std::move(request.url), std::move(request.body));
    co_return classify_upload(co_await std::move(posting));
}

}  // namespace quillmark_ui::infrastructure::api::sales_api
