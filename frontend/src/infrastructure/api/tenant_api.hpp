// tenant_api: the shop's information for headers, receipts and vouchers, merged with the
// locally cached logo.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "core/record.hpp"
#include "domain/tenant_info.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/storage/tenant_logo_cache.hpp"

namespace quillmark_ui::infrastructure::api::tenant_api {

using core::Result;
using domain::tenant_info::TenantPosInfo;

// Describes the tenant answer as it travels in JSON and declares the calls that fetch it.
// TenantInfoWire ties the JSON keys to its members through fields(); read_tenant decodes the body
// with that table and moves the members into the domain's TenantPosInfo, and fetch_tenant_info
// then merges in the cached logo.
struct TenantInfoWire {
    core::Uuid tenant_id;
    std::string company_name;
    std::optional<std::string> nit;
    std::optional<std::string> address;
    std::optional<std::string> phone;
    std::optional<std::string> logo_url;
    std::optional<std::string> logo_base64;
    static constexpr auto fields() {
        using namespace core::record;
        using W = TenantInfoWire;
        // Only tenantId and companyName must be present; the others stay none when missing. The
        // logo data is also accepted under the key LogoBase64.
        return std::tuple{required("tenantId", &W::tenant_id),
                          required("companyName", &W::company_name),
                          optional("nit", &W::nit),
                          optional("address", &W::address),
                          optional("phone", &W::phone),
                          optional("logoUrl", &W::logo_url),
                          optional("logoBase64", &W::logo_base64).alias("LogoBase64")};
    }
};

// Returns a configuration error when base_url is empty.
Result<std::string> tenant_url(std::string_view base_url);
// read_tenant: the answer as the shop's information, before the logo merge.
Result<TenantPosInfo> read_tenant(Result<std::string> answer);

// Takes the logo cache from the caller, so a storage other than the window's can be used.
Task<Result<TenantPosInfo>> fetch_tenant_info(http_client::ApiEnv env,
                                              storage::tenant_logo_cache::StoragePtr storage);
Task<Result<TenantPosInfo>> fetch_tenant_info(http_client::ApiEnv env);

}  // namespace quillmark_ui::infrastructure::api::tenant_api
