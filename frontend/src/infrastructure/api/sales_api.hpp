// sales_api: uploading one sale from the local outbox to the same endpoint as the online
// checkout. The body is rebuilt from what the outbox row stores, and carries the same
// references the online body does (warehouse, invoice term, cost centre, credit memo and
// advance ids, the gift rule); only the register, which is not stored with the sale,
// stays out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>

#include "core/record.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"
#include "infrastructure/api/sale_wire.hpp"
#include "infrastructure/storage/sale_store.hpp"

namespace quillmark_ui::infrastructure::api::sales_api {

using core::Result;
using core::Uuid;

struct PosCheckoutSyncResponse {
    std::optional<Uuid> sales_invoice_id;
    std::optional<std::string> invoice_number;
    std::optional<std::string> seller_name;
    static constexpr auto fields() {
        using namespace core::record;
        using R = PosCheckoutSyncResponse;
        return std::tuple{optional("salesInvoiceId", &R::sales_invoice_id),
                          optional("invoiceNumber", &R::invoice_number),
                          optional("sellerName", &R::seller_name)};
    }
};

namespace outcome {
struct Synced {
    std::optional<std::string> invoice_id;
    std::optional<std::string> invoice_number;
    std::optional<std::string> seller_name;
};
struct Unauthorized {};
struct Rejected {
    std::uint16_t status = 0;
    std::string body;
};
struct Retryable {
    std::uint16_t status = 0;  // 0 when no answer came
    std::string message;
};
}  // namespace outcome

using SaleUploadOutcome =
    std::variant<outcome::Synced, outcome::Unauthorized, outcome::Rejected, outcome::Retryable>;

// build_upload_body: the body for a stored sale; `random` names the drafts rebuilt from
// the older payment forms (they are not sent, but a draft has an id).
Result<sale_wire::CheckoutRequestWire> build_upload_body(const storage::sale_store::OfflineSale& sale,
                                                         const core::uuid::RandomSource& random);
Result<JsonRequest> build_upload_request(std::string_view base_url,
                                         const storage::sale_store::OfflineSale& sale,
                                         const core::uuid::RandomSource& random);
Result<SaleUploadOutcome> classify_upload(Result<http_client::HttpResponse> answer);

Task<Result<SaleUploadOutcome>> submit_sale(http_client::ApiEnv env, storage::sale_store::OfflineSale sale);

}  // namespace quillmark_ui::infrastructure::api::sales_api
