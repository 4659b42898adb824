// catalog_api: the product catalogue with its entity tag. A plain fetch sends the stored
// tag and may answer "not modified"; a forced fetch bypasses every cache.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "domain/product.hpp"
#include "infrastructure/api/http_client.hpp"

namespace quillmark_ui::infrastructure::api::catalog_api {

using core::Result;
using domain::product::CatalogProduct;

struct NotModified {};
struct Fetched {
    std::vector<CatalogProduct> products;
    std::optional<std::string> etag;
};
using CatalogFetch = std::variant<NotModified, Fetched>;

// CatalogRequest: the conditional GET to send.
struct CatalogRequest {
    std::string url;
    std::optional<std::string> etag;
    bool no_cache = false;
};

Result<CatalogRequest> build_catalog_request(std::string_view base_url, std::optional<std::string> etag,
                                             bool forced, std::int64_t now_unix_ms);
// read_catalog: products with absolute image addresses and normalised stock.
Result<CatalogFetch> read_catalog(std::string_view base_url, Result<http_client::HttpResponse> answer);
std::string absolutize_image_url(std::string_view base_url, std::string_view image_url);

Task<Result<CatalogFetch>> fetch_catalog_inner(http_client::ApiEnv env, std::optional<std::string> etag,
                                               bool forced);
Task<Result<CatalogFetch>> fetch_catalog(http_client::ApiEnv env, std::optional<std::string> etag);
Task<Result<CatalogFetch>> fetch_catalog_forced(http_client::ApiEnv env);

}  // namespace quillmark_ui::infrastructure::api::catalog_api
