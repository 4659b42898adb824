// checkout_api: the online sale's body and the reading of its answer.
#include "infrastructure/api/checkout_api.hpp"

#include "core/text.hpp"

#include <fmt/format.h>

#include "core/try.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::infrastructure::api::checkout_api {

using core::PosError;

// Carries a sale charged online from input to outcome: the input becomes a JSON body, the body is
// posted, and the raw answer is sorted into one of four outcomes. submit_now drives the chain and
// awaits only the post. Problems found before sending, such as a missing base address or lines
// that cannot be built, surface as an error Result and nothing is posted. Once an answer arrives,
// even a bad status is a successful Result holding an outcome.
Result<sale_wire::CheckoutRequestWire> build_checkout_body(const CheckoutInput& input) {
    sale_wire::CheckoutRequestWire body;
    body.local_id = input.local_id;
    body.shift_id = input.shift_id;
    body.warehouse_id = input.warehouse_id;
    body.client_created_at = wire_time::rfc3339_utc(input.created_at);
    body.customer_id = input.customer.id;
    if (input.new_customer) body.customer_inline = *input.new_customer;
    // The one step here that can fail; its error ends the build, so no partial body leaves this
    // method.
    body.lines = QM_TRY(sale_wire::build_lines(input.lines));
    for (const auto& draft : input.payments) body.payments.push_back(sale_wire::build_payment(draft));
    body.notes = input.notes;
    body.invoice_term_id = input.invoice_term_id;
    body.cost_center_id = input.cost_center_id;
    body.register_id = input.register_id;
    return body;
}

Result<JsonRequest> build_checkout_request(std::string_view base_url, const CheckoutInput& input) {
    if (base_url.empty())
        return tl::unexpected(PosError::message("Configura la URL del BFF para cobrar online."));
    auto body = QM_TRY(build_checkout_body(input));
    return JsonRequest{join_url(base_url, checkout_path), core::record::to_json(body)};
}

Result<CheckoutOutcome> classify_checkout(Result<http_client::HttpResponse> answer) {
    // A network failure becomes an outcome with status 0, so the caller handles it like a server
    // failure. Errors of other kinds fall through to the next check and are returned as errors.
    if (!answer && answer.error().kind() == PosError::Kind::Network)
        return CheckoutOutcome{outcome::Failed{0, answer.error().text()}};
    QM_TRY_VOID(std::move(answer));
    const auto status = answer->status;
    if (status == 200 || status == 201) {
        auto trimmed = core::text::trim(answer->body);
        if (trimmed.empty())
            return CheckoutOutcome{
                outcome::Failed{status, "Respuesta vacía del servidor (revisa proxy/BFF)."}};
        auto response = core::record::from_json<CheckoutResponse>(trimmed);
        // An unreadable body under 200 or 201 is Failed but keeps its status, so Failed alone does
        // not prove that the server refused the sale.
        if (!response)
            return CheckoutOutcome{outcome::Failed{
                status, fmt::format("No se pudo leer la factura en la respuesta ({}). Fragmento: {}",
                                    response.error(), wire_time::first_chars(trimmed, 120))}};
        return CheckoutOutcome{outcome::Accepted{std::move(*response)}};
    }
    // Must come before the 4xx range, which would otherwise take 401 as Rejected.
    if (status == 401) return CheckoutOutcome{outcome::Unauthorized{}};
    if (status >= 400 && status <= 499)
        return CheckoutOutcome{outcome::Rejected{status, std::move(answer->body)}};
    // Whatever is left lands here, for example 500, but also 204 or a redirect status.
    return CheckoutOutcome{outcome::Failed{status, std::move(answer->body)}};
}

Task<Result<CheckoutOutcome>> submit_now(http_client::ApiEnv env, CheckoutInput input) {
    auto request = QM_CO_TRY(build_checkout_request(env.base_url(), input));
    auto posting = http_client::post_json_raw(env, std::move(request.url), std::move(request.body));
    co_return classify_checkout(co_await std::move(posting));
}

}  // namespace quillmark_ui::infrastructure::api::checkout_api
