// catalog_service: the product catalogue: the local cache revalidated against the server
// with its entity tag, the product grid's filter and the resolution of a scanned code.
// Filters and scans run over the whole in-memory list at every keystroke and never fail;
// only the two loads touch the store and the server.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/product.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/storage/catalog_store.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::application::catalog_service {

using core::Result;
using core::Uuid;
using domain::product::CatalogProduct;
using infrastructure::Task;
using infrastructure::api::http_client::ApiEnv;
using infrastructure::storage::catalog_store::CatalogStore;

// ScanResolveResult: one product, several, or not found.
struct OneProduct {
    CatalogProduct product;
};
struct SeveralProducts {
    std::vector<CatalogProduct> products;
};
struct NotFound {};
using ScanResolveResult = std::variant<OneProduct, SeveralProducts, NotFound>;

// CodeEntry: a product's code by its hash, for a scan to find it without walking the
// catalogue; a hash only narrows, the code itself is compared.
struct CodeEntry {
    std::uint32_t hash = 0;
    std::uint32_t position = 0;
    friend auto operator<=>(const CodeEntry&, const CodeEntry&) = default;
};

// CatalogIndex: a catalogue with each product's searched fields lower-cased once, so that a
// keystroke's filter compares and converts nothing. Made once per catalogue.
struct CatalogIndex {
    domain::product::CatalogList products;
    // Per product: its lower-cased name, SKU, barcode and attribute keys and values, each
    // followed by '\x1f' (which no typed search holds, so no match spans two fields).
    std::vector<std::string> haystacks;
    bool any_in_stock = false;
    // Sorted: the trimmed barcodes, and the SKUs in ASCII upper case.
    std::vector<CodeEntry> barcodes;
    std::vector<CodeEntry> skus;
};

// ShownProducts: what a grid shows: positions in `all`, in order.
struct ShownProducts {
    domain::product::CatalogList all;
    std::vector<std::uint32_t> positions;

    std::size_t size() const { return positions.size(); }
    bool empty() const { return positions.empty(); }
    const CatalogProduct& operator[](std::size_t i) const { return (*all)[positions[i]]; }
    friend bool operator==(const ShownProducts& a, const ShownProducts& b) {
        return a.all == b.all && a.positions == b.positions;
    }
};

struct CatalogService {
    // load_or_seed: the cache, revalidated with its tag (none when the fresh cache reads back
    // fewer products than it counts); server errors fall back to a non-empty cache.
    static Task<Result<domain::product::CatalogList>> load_or_seed(ApiEnv api,
                                                                   std::shared_ptr<CatalogStore> store);
    // keep_answer: a catalogue answer another request already got (the sign-in's probe),
    // read and stored as a download of this module would be; none for an answer that is not
    // the catalogue. `read` sees the list as soon as it is read, before the cache is written
    // (which takes long for a large catalogue), so a screen can show it meanwhile.
    static Task<Result<domain::product::CatalogList>> keep_answer(
        ApiEnv api, std::shared_ptr<CatalogStore> store,
        infrastructure::api::http_client::HttpResponse answer,
        toolkit::Fn<void(const domain::product::CatalogList&)> read = {});
    // force_refresh: a download past every cache; an answer with the cached entity tag and
    // count only confirms the cache (nothing is written); errors fall back to a non-empty
    // cache.
    static Task<Result<domain::product::CatalogList>> force_refresh(ApiEnv api,
                                                                    std::shared_ptr<CatalogStore> store);

    // filter: products whose name, SKU, barcode or an attribute key or value contains the
    // trimmed, lower-cased search text; all of them for a blank one.
    static std::vector<CatalogProduct> filter(const std::vector<CatalogProduct>& products,
                                              std::string_view search);
    static std::vector<CatalogProduct> filter(const CatalogIndex& index, std::string_view search);
    // filter_for_pos_home: a search filters; otherwise the products in stock (all of them
    // when none is); then only those in every selected group.
    static std::vector<CatalogProduct> filter_for_pos_home(const std::vector<CatalogProduct>& products,
                                                           std::string_view search,
                                                           const std::vector<Uuid>& selected_groups);

    // index: the catalogue made ready for `shown_for_pos_home`.
    static CatalogIndex index(domain::product::CatalogList products);
    // shown_for_pos_home: `filter_for_pos_home` over an index, as positions: the same products
    // in the same order, without copying one.
    static ShownProducts shown_for_pos_home(const CatalogIndex& index, std::string_view search,
                                            const std::vector<Uuid>& selected_groups);

    // normalize_scan_code: without tabs and line breaks anywhere, trimmed.
    static std::string normalize_scan_code(std::string_view raw);
    // scan_code_candidates: the code, its 8 to 12 digits padded to 13, its digits without
    // leading zeros; in that order, without repeats.
    static std::vector<std::string> scan_code_candidates(std::string_view code);
    // resolve_exact: by trimmed barcode, else by SKU ignoring ASCII case.
    static ScanResolveResult resolve_exact(const std::vector<CatalogProduct>& products,
                                           std::string_view code);
    static ScanResolveResult resolve_exact(const CatalogIndex& index, std::string_view code);
    static ScanResolveResult resolve_scan_code(const std::vector<CatalogProduct>& products,
                                               std::string_view raw);
    // (Over an index: the same answers, found through its codes.)
    static ScanResolveResult resolve_scan_code(const CatalogIndex& index, std::string_view raw);
};

}  // namespace quillmark_ui::application::catalog_service
