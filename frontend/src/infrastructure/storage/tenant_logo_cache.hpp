// tenant_logo_cache: the shop's logo as a data URI in local storage, so that headers and
// receipts show it when the server's answer comes without one or not at all. One entry:
// the logo of the last shop saved. Nothing here fails; storage errors read as no logo.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/record.hpp"
#include "core/uuid.hpp"
#include "domain/tenant_info.hpp"

namespace quillmark_ui::infrastructure::storage::tenant_logo_cache {

using core::Uuid;

inline constexpr std::string_view storage_key = "velmora.pos.tenant_logo_data_uri_v1";

// KeyValueStorage: the page's local storage (a map in tests).
class KeyValueStorage {
public:
    virtual ~KeyValueStorage() = default;
    virtual std::optional<std::string> get(std::string_view key) = 0;
    // set: false when the write failed (quota, storage disabled).
    virtual bool set(std::string_view key, std::string_view value) = 0;
};
using StoragePtr = std::shared_ptr<KeyValueStorage>;

// window_local_storage: the page's local storage, or none without a window or storage.
StoragePtr window_local_storage();

struct CachedLogo {
    Uuid tenant_id;
    std::string data_uri;
    static constexpr auto fields() {
        using namespace core::record;
        return std::tuple{required("tenant_id", &CachedLogo::tenant_id),
                          required("data_uri", &CachedLogo::data_uri)};
    }
};

std::optional<std::string> load_for_tenant(const StoragePtr& storage, const Uuid& tenant_id);
void save_for_tenant(const StoragePtr& storage, const Uuid& tenant_id, std::string_view data_uri);
domain::tenant_info::TenantPosInfo merge_cached_logo(const StoragePtr& storage,
                                                     domain::tenant_info::TenantPosInfo info);

inline std::optional<std::string> load_for_tenant(const Uuid& tenant_id) {
    return load_for_tenant(window_local_storage(), tenant_id);
}
inline domain::tenant_info::TenantPosInfo merge_cached_logo(domain::tenant_info::TenantPosInfo info) {
    return merge_cached_logo(window_local_storage(), std::move(info));
}

}  // namespace quillmark_ui::infrastructure::storage::tenant_logo_cache
