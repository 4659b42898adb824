// catalog_api: the catalogue request and its answer (see catalog_api.hpp).
#include "infrastructure/api/catalog_api.hpp"

#include "core/text.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::catalog_api {

using core::PosError;

// Turns the catalogue's conditional GET into a request and its answer into products the page can
// use. Both public fetches go through fetch_catalog_inner, which builds the request, awaits the
// exchange and hands the answer to read_catalog. The same base address serves both ends: it
// prefixes the request path and later completes relative image addresses. A failure at any step
// comes back as an error Result, while "not modified" counts as a success.
Result<CatalogRequest> build_catalog_request(std::string_view base_url, std::optional<std::string> etag,
                                             bool forced, std::int64_t now_unix_ms) {
    if (base_url.empty())
        return tl::unexpected(PosError::message("Configura la URL del BFF para sincronizar el catálogo."));
    // The clock value makes the address differ from earlier ones, so a cached copy cannot match:
    // 1700000000000 gives "?_=1700000000000". The caller's tag is dropped here, because sending it
    // would let the server answer 304 with no products.
    if (forced)
        return CatalogRequest{join_url(base_url, "/api/tenant/pos-catalog?_=" + std::to_string(now_unix_ms)),
                              std::nullopt, true};
    return CatalogRequest{join_url(base_url, "/api/tenant/pos-catalog"), std::move(etag), false};
}

std::string absolutize_image_url(std::string_view base_url, std::string_view image_url) {
    auto address = core::text::trim(image_url);
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) return std::string(address);
    while (!base_url.empty() && base_url.back() == '/') base_url.remove_suffix(1);
    // The base has lost its trailing slashes by now, so exactly one slash joins the parts when the
    // address starts with one: "/img/a.png" and "img/a.png" give the same result.
    if (!address.empty() && address.front() == '/') return std::string(base_url) + std::string(address);
    return std::string(base_url) + "/" + std::string(address);
}

Result<CatalogFetch> read_catalog(std::string_view base_url, Result<http_client::HttpResponse> answer) {
    QM_TRY_VOID(answer);
    // Tested before the 200 check, since a 304 would otherwise be reported as an HTTP error.
    if (answer->status == 304) return CatalogFetch{NotModified{}};
    if (answer->status != 200) return tl::unexpected(PosError::http(answer->status, std::move(answer->body)));
    auto products = core::record::from_json<std::vector<CatalogProduct>>(answer->body);
    if (!products) return tl::unexpected(PosError::invalid_response(std::move(products).error()));
    for (auto& p : *products) {
        p.normalize_stock();
        if (p.image_url) p.image_url = absolutize_image_url(base_url, *p.image_url);
    }
    // The tag comes from the same answer as the products, so storing both together keeps the next
    // conditional fetch truthful.
    return CatalogFetch{Fetched{std::move(*products), answer->header("etag")}};
}

Task<Result<CatalogFetch>> fetch_catalog_inner(http_client::ApiEnv env, std::optional<std::string> etag,
                                               bool forced) {
    // Kept in the coroutine's own frame because read_catalog needs it again after the await.
    std::string base = env.base_url();
    auto request = QM_CO_TRY(build_catalog_request(base, std::move(etag), forced, env.now_unix_ms()));
    auto getting =
        http_client::get_conditional(env, std::move(request.url), std::move(request.etag), request.no_cache);
    co_return read_catalog(base, co_await std::move(getting));
}

Task<Result<CatalogFetch>> fetch_catalog(http_client::ApiEnv env, std::optional<std::string> etag) {
    return fetch_catalog_inner(std::move(env), std::move(etag), false);
}

Task<Result<CatalogFetch>> fetch_catalog_forced(http_client::ApiEnv env) {
    return fetch_catalog_inner(std::move(env), std::nullopt, true);
}

}  // namespace quillmark_ui::infrastructure::api::catalog_api
