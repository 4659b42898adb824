// inventory_api: stock adjustment posts and the inventory service's error texts (see
// inventory_api.hpp).
#include "infrastructure/api/inventory_api.hpp"

#include "infrastructure/api/answer.hpp"

namespace quillmark_ui::infrastructure::api::inventory_api {

namespace {

// Sends stock adjustments as JSON posts and turns the service's answers into results or readable
// errors. Each call builds its URL and body first, posts them through send, and passes the outcome
// to a reader that accepts 200 to 299 and maps other statuses with map_http_error. Building and
// reading are plain functions without network access; only the two tasks at the end join them.
constexpr std::string_view missing_base_text = "Configura la URL del BFF para ajustar inventario.";

// Blank and non-text members are skipped rather than ending the search: {"detail": " ", "title":
// "Sin stock"} gives "Sin stock".
std::optional<std::string> member_text(const common::json::Value& value) {
    if (!value.is_object()) return std::nullopt;
    for (std::string_view key : {"detail", "message", "title", "error"}) {
        const auto* member = value.find(key);
        if (!member || !member->is_string()) continue;
        std::string_view text = core::text::trim(member->as_text());
        // Copied because the view points into the parsed value, which the caller drops.
        if (!text.empty()) return std::string(text);
    }
    return std::nullopt;
}

Result<JsonRequest> post_body(std::string_view base_url, std::string_view path, std::string body) {
    auto url = QM_TRY(answer::need_base(base_url, path, missing_base_text));
    return JsonRequest{std::move(url), std::move(body)};
}

Task<Result<http_client::HttpResponse>> send(http_client::ApiEnv env, JsonRequest request) {
    return http_client::post_json_raw(env, std::move(request.url), std::move(request.body));
}

}  // namespace

// The fallback is used when the body is blank.
std::string friendly_api_error_body(std::string_view body, std::string_view fallback) {
    std::string_view trimmed = core::text::trim(body);
    if (trimmed.empty()) return std::string(fallback);
    std::string_view inner = trimmed;
    while (!inner.empty() && inner.front() == '"') inner.remove_prefix(1);
    while (!inner.empty() && inner.back() == '"') inner.remove_suffix(1);
    // Only a body that opens with a brace, after any outer quotes, is tried as JSON. The full text
    // is parsed first; the stripped one serves bodies like "{...}" whose quotes merely wrap an
    // object. If neither yields a usable member, the text itself is shown.
    if (inner.starts_with('{')) {
        auto parsed = common::json::parse(trimmed);
        if (!parsed) parsed = common::json::parse(inner);
        if (parsed)
            if (auto text = member_text(*parsed)) return *std::move(text);
    }
    // Trimmed again, since removing the quotes can expose spaces that were inside them.
    inner = core::text::trim(inner);
    if (inner.size() <= max_plain_error_bytes) return std::string(inner);
    // The ellipsis comes on top of the limit: it takes 3 bytes in UTF-8, so the result can reach
    // 303.
    return std::string(answer::cut_bytes(inner, max_plain_error_bytes)) + "\u2026";
}

PosError map_http_error(std::uint16_t status, std::string_view body, std::string_view fallback) {
    if (status == 401) return PosError::unauthorized();
    return PosError::http(status, friendly_api_error_body(body, fallback));
}

Result<JsonRequest> adjust_request(std::string_view base_url, const InventoryAdjustRequest& request) {
    return post_body(base_url, "/api/Inventory/adjust", core::record::to_json(request));
}

// A transport error passes through unchanged, and a success body is ignored. A 409 with {"detail":
// "Sin stock"} becomes an http error with status 409 and that text.
Result<void> read_adjust_answer(const Result<http_client::HttpResponse>& answer) {
    QM_TRY_VOID(answer);
    if (answer->status >= 200 && answer->status <= 299) return {};
    return tl::unexpected(
        map_http_error(answer->status, answer->body, "No se pudo registrar el ajuste de inventario."));
}

Result<JsonRequest> bulk_request(std::string_view base_url, const BulkInventoryAdjustmentRequest& request) {
    return post_body(base_url, "/api/Inventory/adjust-bulk", core::record::to_json(request));
}

Result<BulkInventoryAdjustmentResult> read_bulk_answer(const Result<http_client::HttpResponse>& answer) {
    QM_TRY_VOID(answer);
    // Unlike the single adjustment, success here also needs a body that decodes.
    if (answer->status >= 200 && answer->status <= 299)
        return answer::decode<BulkInventoryAdjustmentResult>(answer->body);
    return tl::unexpected(
        map_http_error(answer->status, answer->body, "No se pudo registrar el ajuste multi-línea."));
}

Task<Result<void>> adjust_inventory(http_client::ApiEnv env, const InventoryAdjustRequest& request) {
    // Serialised before the coroutine exists, because request is a reference that may be gone by
    // the time the task runs.
    auto built = adjust_request(env.base_url(), request);
    return [](http_client::ApiEnv e, Result<JsonRequest> r) -> Task<Result<void>> {
        QM_CO_TRY_VOID(r);
        co_return read_adjust_answer(co_await send(e, std::move(*r)));
    }(env, std::move(built));
}

Task<Result<BulkInventoryAdjustmentResult>> adjust_inventory_bulk(
    http_client::ApiEnv env, const BulkInventoryAdjustmentRequest& request) {
    auto built = bulk_request(env.base_url(), request);
    return [](http_client::ApiEnv e, Result<JsonRequest> r) -> Task<Result<BulkInventoryAdjustmentResult>> {
        // A request that could not be built ends here with its error, and nothing is sent.
        QM_CO_TRY_VOID(r);
        co_return read_bulk_answer(co_await send(e, std::move(*r)));
    }(env, std::move(built));
}

}  // namespace quillmark_ui::infrastructure::api::inventory_api
