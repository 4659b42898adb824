// tenant_api: the shop information request (see tenant_api.hpp).
#include "infrastructure/api/tenant_api.hpp"

#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::tenant_api {

using core::PosError;

// Fetches the shop's information in three steps: build the URL, read the answer into a
// TenantPosInfo, then merge the cached logo from the given storage. An error in the first two
// steps ends the task at once, so the logo cache is consulted only after a good answer.
Result<std::string> tenant_url(std::string_view base_url) {
    if (base_url.empty())
        return tl::unexpected(PosError::message("Configura la URL del BFF para obtener datos del tenant."));
    return join_url(base_url, "/api/tenant/pos-info");
}

Result<TenantPosInfo> read_tenant(Result<std::string> answer) {
    // A failed request keeps its own error; only a body that does not decode becomes
    // invalid_response.
    QM_TRY_VOID(answer);
    auto wire = core::record::from_json<TenantInfoWire>(*answer);
    if (!wire) return tl::unexpected(PosError::invalid_response(std::move(wire).error()));
    return TenantPosInfo{wire->tenant_id,
                         std::move(wire->company_name),
                         std::move(wire->nit),
                         std::move(wire->address),
                         std::move(wire->phone),
                         std::move(wire->logo_url),
                         std::move(wire->logo_base64)};
}

Task<Result<TenantPosInfo>> fetch_tenant_info(http_client::ApiEnv env,
                                              storage::tenant_logo_cache::StoragePtr storage) {
    // An empty base URL ends the task here, before any request is made.
    auto url = QM_CO_TRY(tenant_url(env.base_url()));
    auto getting = http_client::get_text_credentials(env, std::move(url));
    auto info = read_tenant(co_await std::move(getting));
    if (!info) co_return info;
    co_return storage::tenant_logo_cache::merge_cached_logo(storage, std::move(*info));
}

// Uses the window's local storage as the logo cache.
Task<Result<TenantPosInfo>> fetch_tenant_info(http_client::ApiEnv env) {
    return fetch_tenant_info(std::move(env), storage::tenant_logo_cache::window_local_storage());
}

}  // namespace quillmark_ui::infrastructure::api::tenant_api
