#include "application/catalog_service.hpp"

#include <algorithm>
#include <utility>

#include "core/text.hpp"
#include "infrastructure/api/catalog_api.hpp"

namespace quillmark_ui::application::catalog_service {

namespace catalog_api = infrastructure::api::catalog_api;
using core::DateTime;
using core::Decimal;

namespace {

// lower_into: the lower-case form of `s` in `out`. Most catalogue texts are ASCII and take
// the short road; anything else goes through the full Unicode mapping.
void lower_into(std::string& out, std::string_view s) {
    out.clear();
    bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        out = domain::product::lower_text(s);
        return;
    }
    out.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
}

bool contains_lower(std::string& scratch, std::string_view field, std::string_view q) {
    lower_into(scratch, field);
    return scratch.find(q) != std::string::npos;
}

bool matches(std::string& scratch, const CatalogProduct& p, std::string_view q) {
    if (contains_lower(scratch, p.name, q) || contains_lower(scratch, p.sku, q)) return true;
    if (p.barcode && contains_lower(scratch, *p.barcode, q)) return true;
    for (const auto& [key, value] : p.attributes)
        if (contains_lower(scratch, key, q) || contains_lower(scratch, value, q)) return true;
    return false;
}

bool in_stock(const CatalogProduct& p) {
    return p.stock_qty() > Decimal(0);
}

bool in_every_group(const CatalogProduct& p, const std::vector<Uuid>& groups) {
    return std::all_of(groups.begin(), groups.end(), [&](const Uuid& g) {
        return std::find(p.group_ids.begin(), p.group_ids.end(), g) != p.group_ids.end();
    });
}

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

ScanResolveResult from_matches(std::vector<CatalogProduct> found) {
    if (found.empty()) return NotFound{};
    if (found.size() == 1) return OneProduct{std::move(found.front())};
    return SeveralProducts{std::move(found)};
}

DateTime now_of(const ApiEnv& api) {
    std::int64_t ms = api.now_unix_ms();
    std::int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return DateTime::from_unix(seconds, static_cast<std::uint32_t>((ms - seconds * 1000) * 1'000'000));
}

// settle: what a catalogue answer leaves in the cache and answers to the caller.
Task<Result<std::vector<CatalogProduct>>> settle(std::shared_ptr<CatalogStore> store,
                                                 Result<catalog_api::CatalogFetch> fetched,
                                                 bool cache_has_products) {
    if (fetched) {
        if (auto* fresh = std::get_if<catalog_api::Fetched>(&*fetched)) {
            auto replacing = store->replace(fresh->products, fresh->etag);
            auto replaced = co_await std::move(replacing);
            if (!replaced) co_return tl::unexpected(std::move(replaced).error());
            co_return std::move(fresh->products);
        }
        auto touching = store->touch();
        (void)co_await std::move(touching);
        auto reading = store->all();
        co_return co_await std::move(reading);
    }
    if (!cache_has_products) co_return tl::unexpected(std::move(fetched).error());
    auto reading = store->all();
    co_return co_await std::move(reading);
}

}  // namespace

Task<Result<std::vector<CatalogProduct>>> CatalogService::load_or_seed(ApiEnv api,
                                                                       std::shared_ptr<CatalogStore> store) {
    auto reading_meta = store->meta();
    auto meta_read = co_await std::move(reading_meta);
    infrastructure::storage::catalog_store::CatalogMeta meta = meta_read ? *meta_read : decltype(meta){};

    std::optional<std::string> etag = meta.etag;
    if (meta.is_fresh(store->ttl_hours(), now_of(api)) && meta.count > 0) {
        auto reading = store->all();
        auto cached = co_await std::move(reading);
        if (!cached) co_return tl::unexpected(std::move(cached).error());
        // A cache that lost products is downloaded again in full.
        if (static_cast<std::int64_t>(cached->size()) != meta.count) etag.reset();
    }
    auto fetching = catalog_api::fetch_catalog(api, std::move(etag));
    auto fetched = co_await std::move(fetching);
    auto settling = settle(std::move(store), std::move(fetched), meta.count > 0);
    co_return co_await std::move(settling);
}

Task<Result<std::vector<CatalogProduct>>> CatalogService::force_refresh(ApiEnv api,
                                                                        std::shared_ptr<CatalogStore> store) {
    auto fetching = catalog_api::fetch_catalog_forced(api);
    auto fetched = co_await std::move(fetching);
    bool cache_has_products = false;
    if (!fetched) {
        auto reading_meta = store->meta();
        auto meta = co_await std::move(reading_meta);
        cache_has_products = meta && meta->count > 0;
    }
    auto settling = settle(std::move(store), std::move(fetched), cache_has_products);
    co_return co_await std::move(settling);
}

std::vector<CatalogProduct> CatalogService::filter(const std::vector<CatalogProduct>& products,
                                                   std::string_view search) {
    std::string q;
    lower_into(q, core::text::trim(search));
    if (q.empty()) return products;
    std::vector<CatalogProduct> out;
    std::string scratch;
    for (const auto& p : products)
        if (matches(scratch, p, q)) out.push_back(p);
    return out;
}

std::vector<CatalogProduct> CatalogService::filter_for_pos_home(const std::vector<CatalogProduct>& products,
                                                                std::string_view search,
                                                                const std::vector<Uuid>& selected_groups) {
    std::vector<CatalogProduct> shown;
    if (!core::text::trim(search).empty()) {
        shown = filter(products, search);
    } else if (std::any_of(products.begin(), products.end(), in_stock)) {
        std::copy_if(products.begin(), products.end(), std::back_inserter(shown), in_stock);
    } else {
        shown = products;
    }
    if (!selected_groups.empty())
        std::erase_if(shown, [&](const CatalogProduct& p) { return !in_every_group(p, selected_groups); });
    return shown;
}

std::string CatalogService::normalize_scan_code(std::string_view raw) {
    std::string kept;
    kept.reserve(raw.size());
    for (char c : raw)
        if (c != '\t' && c != '\n' && c != '\r') kept += c;
    return std::string(core::text::trim(kept));
}

std::vector<std::string> CatalogService::scan_code_candidates(std::string_view code) {
    std::vector<std::string> out;
    auto add = [&](std::string c) {
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(std::move(c));
    };
    add(std::string(code));
    std::string digits;
    for (char c : code)
        if (c >= '0' && c <= '9') digits += c;
    if (digits.size() >= 8 && digits.size() <= 12) add(std::string(13 - digits.size(), '0') + digits);
    if (digits.size() > 1 && digits.front() == '0') {
        auto first = digits.find_first_not_of('0');
        if (first != std::string::npos) add(digits.substr(first));
    }
    return out;
}

ScanResolveResult CatalogService::resolve_exact(const std::vector<CatalogProduct>& products,
                                                std::string_view code) {
    std::vector<CatalogProduct> found;
    for (const auto& p : products)
        if (p.barcode && core::text::trim(*p.barcode) == code) found.push_back(p);
    if (!found.empty()) return from_matches(std::move(found));
    std::string upper = ascii_upper(code);
    for (const auto& p : products)
        if (!p.sku.empty() && p.sku.size() == upper.size() && ascii_upper(p.sku) == upper) found.push_back(p);
    return from_matches(std::move(found));
}

ScanResolveResult CatalogService::resolve_scan_code(const std::vector<CatalogProduct>& products,
                                                    std::string_view raw) {
    std::string code = normalize_scan_code(raw);
    if (code.empty()) return NotFound{};
    for (const auto& candidate : scan_code_candidates(code)) {
        auto result = resolve_exact(products, candidate);
        if (!std::holds_alternative<NotFound>(result)) return result;
    }
    return NotFound{};
}

}  // namespace quillmark_ui::application::catalog_service
