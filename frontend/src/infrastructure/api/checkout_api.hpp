// checkout_api: posting a sale at the moment it is charged (online checkout) and sorting
// the server's answer into what the checkout service does next: store it as synced,
// pause uploads, keep the cart with the server's message, or queue it locally.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "core/datetime.hpp"
#include "core/record.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"
#include "infrastructure/api/sale_wire.hpp"

namespace quillmark_ui::infrastructure::api::checkout_api {

using core::DateTime;
using core::Decimal;
using core::Result;
using core::Uuid;

struct CheckoutResponse {
    Uuid local_id;
    Uuid sales_invoice_id;
    std::string invoice_number;
    Decimal total;
    std::optional<Decimal> change_amount;
    std::string status;
    std::optional<Uuid> created_new_customer_id;
    std::optional<Uuid> customer_id;
    std::optional<std::string> customer_name;
    std::optional<Uuid> seller_id;
    std::optional<std::string> seller_name;
    DateTime created_at;
    std::optional<bool> already_existed_value;

    bool already_existed() const { return already_existed_value.value_or(false); }

    static constexpr auto fields() {
        using namespace core::record;
        using R = CheckoutResponse;
        return std::tuple{required("localId", &R::local_id),
                          required("salesInvoiceId", &R::sales_invoice_id),
                          required("invoiceNumber", &R::invoice_number),
                          required("total", &R::total),
                          optional("changeAmount", &R::change_amount),
                          required("status", &R::status),
                          optional("createdNewCustomerId", &R::created_new_customer_id),
                          optional("customerId", &R::customer_id),
                          optional("customerName", &R::customer_name),
                          optional("sellerId", &R::seller_id),
                          optional("sellerName", &R::seller_name),
                          required("createdAt", &R::created_at),
                          optional("alreadyExisted", &R::already_existed_value)};
    }
};

namespace outcome {
struct Accepted {
    CheckoutResponse response;
};
struct Unauthorized {};
struct Rejected {
    std::uint16_t status = 0;
    std::string body;
};
struct Failed {
    std::uint16_t status = 0;  // 0 when no answer came
    std::string message;
};
}  // namespace outcome

using CheckoutOutcome =
    std::variant<outcome::Accepted, outcome::Unauthorized, outcome::Rejected, outcome::Failed>;

// CheckoutInput: everything the online body is made of.
struct CheckoutInput {
    Uuid local_id;
    Uuid shift_id;
    DateTime created_at;
    std::vector<domain::cart::CartLine> lines;
    std::vector<domain::payment::PaymentDraft> payments;
    domain::customer::CustomerDraft customer;
    std::optional<domain::customer::NewCustomer> new_customer;
    std::optional<std::string> notes;
    std::optional<Uuid> warehouse_id;
    std::optional<Uuid> invoice_term_id;
    std::optional<Uuid> cost_center_id;
    std::optional<Uuid> register_id;
};

inline constexpr std::string_view checkout_path = "/api/tenant/pos-checkout";

Result<sale_wire::CheckoutRequestWire> build_checkout_body(const CheckoutInput& input);
Result<JsonRequest> build_checkout_request(std::string_view base_url, const CheckoutInput& input);
// classify_checkout: the exchange's outcome; transport errors other than the network's
// are passed on.
Result<CheckoutOutcome> classify_checkout(Result<http_client::HttpResponse> answer);

Task<Result<CheckoutOutcome>> submit_now(http_client::ApiEnv env, CheckoutInput input);

}  // namespace quillmark_ui::infrastructure::api::checkout_api
