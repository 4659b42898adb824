// tenant_logo_cache: reading, writing and merging the cached logo (see the header).
#include "infrastructure/storage/tenant_logo_cache.hpp"

#include "core/text.hpp"
#include "toolkit/web/page.hpp"

namespace quillmark_ui::infrastructure::storage::tenant_logo_cache {

namespace {
// rfind from position 0 can match only at the start, so this is a prefix test. It is
// case-sensitive: "DATA:image/png" is refused.
bool is_data_uri(std::string_view trimmed) {
    return !trimmed.empty() && trimmed.rfind("data:", 0) == 0;
}
}  // namespace

// The single entry may belong to another shop, so the tenant id must match before the logo is
// used. The prefix is checked on trimmed text, but the value is returned as stored.
std::optional<std::string> load_for_tenant(const StoragePtr& storage, const Uuid& tenant_id) {
    if (!storage) return std::nullopt;
    auto text = storage->get(storage_key);
    if (!text) return std::nullopt;
    auto cached = core::record::from_json<CachedLogo>(*text);
    if (!cached || cached->tenant_id != tenant_id) return std::nullopt;
    if (!is_data_uri(core::text::trim(cached->data_uri))) return std::nullopt;
    return cached->data_uri;
}

// Without storage, or with text that isn't a data URI, nothing is written and the earlier entry
// stays. Otherwise the trimmed logo replaces it, whichever shop it belonged to.
void save_for_tenant(const StoragePtr& storage, const Uuid& tenant_id, std::string_view data_uri) {
    auto trimmed = core::text::trim(data_uri);
    if (!storage || !is_data_uri(trimmed)) return;
    (void)storage->set(storage_key, core::record::to_json(CachedLogo{tenant_id, std::string(trimmed)}));
}

domain::tenant_info::TenantPosInfo merge_cached_logo(const StoragePtr& storage,
                                                     domain::tenant_info::TenantPosInfo info) {
    // A logo that came with `info` wins and refreshes the cache. One that isn't a data URI is
    // still returned unchanged; save_for_tenant merely declines to keep it.
    if (info.logo_base64 && !core::text::is_blank(*info.logo_base64)) {
        save_for_tenant(storage, info.tenant_id, *info.logo_base64);
        return info;
    }
    // Reached when the logo is missing or blank; if the cache has none for this shop either,
    // `info` goes back as it came.
    if (auto cached = load_for_tenant(storage, info.tenant_id)) info.logo_base64 = std::move(*cached);
    return info;
}

namespace {
// The page's local storage through the toolkit's page services.
class PageLocalStorage final : public KeyValueStorage {
public:
    std::optional<std::string> get(std::string_view key) override {
        return toolkit::web::page().storage_get(toolkit::web::StorageKind::Local, key);
    }
    bool set(std::string_view key, std::string_view value) override {
        return toolkit::web::page().storage_set(toolkit::web::StorageKind::Local, key, value);
    }
};
}  // namespace

// The null result is an expected value: load_for_tenant and save_for_tenant both test for it, so
// callers can pass it on unchecked.
StoragePtr window_local_storage() {
    auto& page = toolkit::web::page();
    if (!page.has_window() || !page.storage_available(toolkit::web::StorageKind::Local)) return nullptr;
    return std::make_shared<PageLocalStorage>();
}

}  // namespace quillmark_ui::infrastructure::storage::tenant_logo_cache
