// inventory_api: stock corrections sent to the inventory service, one product or many
// lines at once. Failures read the service's problem-details bodies through
// `friendly_api_error_body`: the first of "detail", "message", "title", "error" that is a
// non-blank text, else the body itself cut to 300 bytes on a character boundary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/record.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::inventory_api {

using core::Decimal;
using core::PosError;
using core::Result;
using core::Uuid;

// Declares the records that travel to and from the inventory service and the functions that build,
// send and read them. Each record lists its JSON keys in fields(), which the serialiser and
// decoder work from, so a member left out of that list never reaches the wire. The builders and
// readers can be called on their own, without a network; the two tasks chain builder, post and
// reader. The limit below counts bytes, not characters, so accented text reaches it sooner.
inline constexpr std::size_t max_plain_error_bytes = 300;

// One product variant in one warehouse.
struct InventoryAdjustRequest {
    Uuid warehouse_id;
    Uuid product_variant_id;
    Decimal quantity;
    std::string adjustment_type;  // "INCREMENT" or "DECREMENT"
    std::string reason;
    std::string adjustment_date;  // RFC 3339, as the caller builds it

    // Ties each JSON key to a member. The key strings are the contract with the service: a member
    // can be renamed freely, a key cannot.
    static constexpr auto fields() {
        using namespace core::record;
        using R = InventoryAdjustRequest;
        return std::tuple{required("warehouseId", &R::warehouse_id),
                          required("productVariantId", &R::product_variant_id),
                          required("quantity", &R::quantity),
                          required("adjustmentType", &R::adjustment_type),
                          required("reason", &R::reason),
                          required("adjustmentDate", &R::adjustment_date)};
    }
};

// Carries only what differs between lines; warehouse, direction, date and reason stand once in the
// enclosing request.
struct BulkInventoryAdjustmentLine {
    Uuid product_variant_id;
    Decimal quantity;
    // None means that no new cost is sent, which is not the same as a cost of zero.
    std::optional<Decimal> new_average_cost;

    static constexpr auto fields() {
        using namespace core::record;
        using R = BulkInventoryAdjustmentLine;
        // With omit_none the key is left out entirely when there is no cost, instead of being
        // written as null.
        return std::tuple{required("productVariantId", &R::product_variant_id),
                          required("quantity", &R::quantity),
                          optional("newAverageCost", &R::new_average_cost).omit_none()};
    }
};

// One type and one warehouse cover all lines, so increments and decrements, or two warehouses,
// need separate requests.
struct BulkInventoryAdjustmentRequest {
    Uuid tenant_id;
    Uuid warehouse_id;
    std::string adjustment_type;
    std::string adjustment_date;
    std::string reason;
    std::vector<BulkInventoryAdjustmentLine> lines;

    // The lines are nested records, written through their own fields().
    static constexpr auto fields() {
        using namespace core::record;
        using R = BulkInventoryAdjustmentRequest;
        return std::tuple{required("tenantId", &R::tenant_id),
                          required("warehouseId", &R::warehouse_id),
                          required("adjustmentType", &R::adjustment_type),
                          required("adjustmentDate", &R::adjustment_date),
                          required("reason", &R::reason),
                          required("lines", &R::lines)};
    }
};

// What the service answers to a bulk adjustment.
struct BulkInventoryAdjustmentResult {
    std::string reference_number;
    std::int32_t line_count = 0;
    std::optional<Uuid> journal_entry_id;
    std::optional<Uuid> document_id;

    // No key is marked required here, in contrast to the request records.
    static constexpr auto fields() {
        using namespace core::record;
        using R = BulkInventoryAdjustmentResult;
        return std::tuple{
            defaulted("referenceNumber", &R::reference_number), defaulted("lineCount", &R::line_count),
            optional("journalEntryId", &R::journal_entry_id), optional("documentId", &R::document_id)};
    }
};

std::string friendly_api_error_body(std::string_view body, std::string_view fallback);
// map_http_error: 401 is the bad-credentials error; any other status keeps its status
// with the friendly text.
PosError map_http_error(std::uint16_t status, std::string_view body, std::string_view fallback);

// Fails when the base URL is not usable, before anything is sent.
Result<JsonRequest> adjust_request(std::string_view base_url, const InventoryAdjustRequest& request);
// Takes the whole result of the post, so a transport failure can be handed in directly and comes
// out as the same error.
Result<void> read_adjust_answer(const Result<http_client::HttpResponse>& answer);
Result<JsonRequest> bulk_request(std::string_view base_url, const BulkInventoryAdjustmentRequest& request);
Result<BulkInventoryAdjustmentResult> read_bulk_answer(const Result<http_client::HttpResponse>& answer);

// The request is turned into JSON before the call returns, so it need not outlive the call, even
// though the task runs on.
Task<Result<void>> adjust_inventory(http_client::ApiEnv env, const InventoryAdjustRequest& request);
Task<Result<BulkInventoryAdjustmentResult>> adjust_inventory_bulk(
    http_client::ApiEnv env, const BulkInventoryAdjustmentRequest& request);

}  // namespace quillmark_ui::infrastructure::api::inventory_api
