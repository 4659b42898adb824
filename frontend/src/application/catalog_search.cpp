// catalog_search: the catalogue's filters and scan resolution, apart from the loads so that
// they build without the request and store layers (the WebAssembly benchmark links them
// alone). The sale screen's grid searches an index made once per catalogue; the other filters
// lower-case every compared field anew.
#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "application/catalog_service.hpp"
#include "core/ascii.hpp"
#include "core/text.hpp"

namespace quillmark_ui::application::catalog_service {

using core::Decimal;

namespace {

// lower_into: the lower-case form of `s` in `out`. Catalogue texts are mostly ASCII: those
// bytes are mapped in place and only the runs of other characters go through the full
// Unicode mapping.
void lower_into(std::string& out, std::string_view s) {
    // Emptied first, so that one scratch string can serve field after field without text of the
    // last one staying behind.
    out.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            out += core::ascii::lower(c);
            ++i;
            continue;
        }
        // In UTF-8 every byte of a non-ASCII character is 0x80 or above, so a run taken up to the
        // next ASCII byte never cuts a character in two.
        std::size_t end = i;
        while (end < s.size() && static_cast<unsigned char>(s[end]) >= 0x80) ++end;
        out += domain::product::lower_text(s.substr(i, end - i));
        i = end;
    }
}

// Only the field is lower-cased here: `q` must already be, or its capitals would match nothing. An
// empty `q` would match every field, which is why the filters deal with a blank search before
// coming here.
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

// A product must belong to all the groups, not just one of them; with no group given the answer is
// true.
bool in_every_group(const CatalogProduct& p, const std::vector<Uuid>& groups) {
    return std::all_of(groups.begin(), groups.end(), [&](const Uuid& g) {
        return std::find(p.group_ids.begin(), p.group_ids.end(), g) != p.group_ids.end();
    });
}

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    // Only a to z change, byte for byte, so the result is as long as the input; `sku_is` relies on
    // that when it compares sizes first.
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

// A scanned code's two rules: the trimmed barcode as it is, else the SKU ignoring ASCII case
// (`upper` is the code in ASCII upper case).
bool barcode_is(const CatalogProduct& p, std::string_view code) {
    // Only the stored barcode is trimmed here, so `code` must come trimmed, as
    // `normalize_scan_code` leaves it.
    return p.barcode && core::text::trim(*p.barcode) == code;
}

bool sku_is(const CatalogProduct& p, std::string_view upper) {
    // The size test spares most SKUs the upper-case copy, and a product without a SKU never
    // matches.
    return !p.sku.empty() && p.sku.size() == upper.size() && ascii_upper(p.sku) == upper;
}

// index_matches: whether product `i` of the index holds the lower-cased, non-empty search `q`.
bool index_matches(const CatalogIndex& index, std::size_t i, std::string& scratch, std::string_view q) {
    // A search holding the separator could match across two fields: name "Pen" and SKU "P1" are
    // stored as "pen\x1fp1\x1f", where "n\x1fp" would be found though no field contains it.
    if (q.find('\x1f') == std::string_view::npos) return index.haystacks[i].find(q) != std::string::npos;
    return matches(scratch, (*index.products)[i], q);  // a search no one types: compared field by field
}

std::uint32_t code_hash(std::string_view code) {
    // Cut to 32 bits, so two codes may share a hash and a match must be confirmed on the code
    // itself. The index and the lookup must both hash through here.
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(code));
}

// hashed: the positions whose code hashes as `code` does, in catalogue order.
std::vector<std::uint32_t> hashed(const std::vector<CodeEntry>& codes, std::string_view code) {
    const std::uint32_t h = code_hash(code);
    // Entries sort by hash, then position, so {h, 0} is the lowest possible entry for this hash
    // and the search lands on the first of its run.
    auto from = std::lower_bound(codes.begin(), codes.end(), CodeEntry{h, 0});
    std::vector<std::uint32_t> out;
    for (auto it = from; it != codes.end() && it->hash == h; ++it) out.push_back(it->position);
    return out;
}

template <class Catalog>
ScanResolveResult resolve_candidates(const Catalog& catalog, std::string_view raw) {
    std::string code = CatalogService::normalize_scan_code(raw);
    if (code.empty()) return NotFound{};
    // The first candidate that matches anything ends the search, even with several products; the
    // looser forms are tried only after the closer ones found nothing.
    for (const auto& candidate : CatalogService::scan_code_candidates(code)) {
        auto result = CatalogService::resolve_exact(catalog, candidate);
        if (!std::holds_alternative<NotFound>(result)) return result;
    }
    return NotFound{};
}

ScanResolveResult from_matches(std::vector<CatalogProduct> found) {
    if (found.empty()) return NotFound{};
    if (found.size() == 1) return OneProduct{std::move(found.front())};
    return SeveralProducts{std::move(found)};
}

}  // namespace

std::vector<CatalogProduct> CatalogService::filter(const std::vector<CatalogProduct>& products,
                                                   std::string_view search) {
    std::string q;
    lower_into(q, core::text::trim(search));
    // Tested after trimming, so a search of spaces counts as blank.
    if (q.empty()) return products;
    std::vector<CatalogProduct> out;
    std::string scratch;
    for (const auto& p : products)
        if (matches(scratch, p, q)) out.push_back(p);
    return out;
}

std::vector<CatalogProduct> CatalogService::filter(const CatalogIndex& index, std::string_view search) {
    const auto& products = *index.products;
    std::string q;
    lower_into(q, core::text::trim(search));
    if (q.empty()) return products;
    std::vector<CatalogProduct> out;
    std::string scratch;
    for (std::size_t i = 0; i < products.size(); ++i)
        if (index_matches(index, i, scratch, q)) out.push_back(products[i]);
    return out;
}

std::vector<CatalogProduct> CatalogService::filter_for_pos_home(const std::vector<CatalogProduct>& products,
                                                                std::string_view search,
                                                                const std::vector<Uuid>& selected_groups) {
    std::vector<CatalogProduct> shown;
    // A typed search also finds products out of stock; the stock rule below holds only for a blank
    // one.
    if (!core::text::trim(search).empty()) {
        shown = filter(products, search);
    } else if (std::any_of(products.begin(), products.end(), in_stock)) {
        std::copy_if(products.begin(), products.end(), std::back_inserter(shown), in_stock);
    } else {
        shown = products;
    }
    // Groups narrow the list last: whether anything is in stock was judged on the whole catalogue,
    // so a group whose products are all out of stock shows empty while another group has stock.
    if (!selected_groups.empty())
        std::erase_if(shown, [&](const CatalogProduct& p) { return !in_every_group(p, selected_groups); });
    return shown;
}

CatalogIndex CatalogService::index(domain::product::CatalogList products) {
    CatalogIndex out;
    out.haystacks.reserve(products->size());
    std::string lowered;
    for (const auto& p : *products) {
        std::string hay;
        auto add = [&](std::string_view field) {
            // The fields go through the same lower-casing as the search text; a different mapping
            // on either side would lose matches.
            lower_into(lowered, field);
            hay += lowered;
            hay += '\x1f';
        };
        add(p.name);
        add(p.sku);
        if (p.barcode) add(*p.barcode);
        for (const auto& [key, value] : p.attributes) {
            add(key);
            add(value);
        }
        out.haystacks.push_back(std::move(hay));
        out.any_in_stock = out.any_in_stock || in_stock(p);
        // Taken after the push, so the last haystack's place equals the product's position in the
        // catalogue.
        const auto at = static_cast<std::uint32_t>(out.haystacks.size() - 1);
        // The codes are hashed in the very form `barcode_is` and `sku_is` compare, trimmed or in
        // upper case; hashed otherwise, a scan would miss them.
        if (p.barcode) out.barcodes.push_back({code_hash(core::text::trim(*p.barcode)), at});
        if (!p.sku.empty()) out.skus.push_back({code_hash(ascii_upper(p.sku)), at});
    }
    // `hashed` searches by halves and needs this order; equal hashes stay in catalogue order
    // through their positions.
    std::sort(out.barcodes.begin(), out.barcodes.end());
    std::sort(out.skus.begin(), out.skus.end());
    // Moved only now, since the loop above reads the list through `products`.
    out.products = std::move(products);
    return out;
}

ShownProducts CatalogService::shown_for_pos_home(const CatalogIndex& index, std::string_view search,
                                                 const std::vector<Uuid>& selected_groups) {
    const auto& products = *index.products;
    ShownProducts out{index.products, {}};
    std::string q;
    lower_into(q, core::text::trim(search));
    std::string scratch;
    for (std::uint32_t i = 0; i < products.size(); ++i) {
        const auto& p = products[i];
        bool keep;
        // The flag kept in the index stands in for the walk that `filter_for_pos_home` makes to
        // learn whether anything is in stock.
        if (q.empty())
            keep = !index.any_in_stock || in_stock(p);
        else
            keep = index_matches(index, i, scratch, q);
        if (keep && !selected_groups.empty()) keep = in_every_group(p, selected_groups);
        if (keep) out.positions.push_back(i);
    }
    return out;
}

std::string CatalogService::normalize_scan_code(std::string_view raw) {
    std::string kept;
    kept.reserve(raw.size());
    // Dropped inside the code as well as at its ends, while inner spaces stay: "AB\t12\r\n"
    // becomes "AB12".
    for (char c : raw)
        if (c != '\t' && c != '\n' && c != '\r') kept += c;
    return std::string(core::text::trim(kept));
}

std::vector<std::string> CatalogService::scan_code_candidates(std::string_view code) {
    std::vector<std::string> out;
    auto add = [&](std::string c) {
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(std::move(c));
    };
    // The code as scanned goes first, so an exact match wins over the forms derived from its
    // digits.
    add(std::string(code));
    std::string digits;
    for (char c : code)
        if (c >= '0' && c <= '9') digits += c;
    // "012345678905" has 12 digits and gains one zero, "0012345678905"; the step below then adds
    // "12345678905".
    if (digits.size() >= 8 && digits.size() <= 12) add(std::string(13 - digits.size(), '0') + digits);
    if (digits.size() > 1 && digits.front() == '0') {
        auto first = digits.find_first_not_of('0');
        // A code of zeros alone has no digit to start from, so no empty candidate is added.
        if (first != std::string::npos) add(digits.substr(first));
    }
    return out;
}

ScanResolveResult CatalogService::resolve_exact(const std::vector<CatalogProduct>& products,
                                                std::string_view code) {
    std::vector<CatalogProduct> found;
    for (const auto& p : products)
        if (barcode_is(p, code)) found.push_back(p);
    // A barcode match settles the scan: SKUs are looked at only when no barcode matched, so the
    // two kinds never mix in one answer.
    if (!found.empty()) return from_matches(std::move(found));
    std::string upper = ascii_upper(code);
    for (const auto& p : products)
        if (sku_is(p, upper)) found.push_back(p);
    return from_matches(std::move(found));
}

ScanResolveResult CatalogService::resolve_exact(const CatalogIndex& index, std::string_view code) {
    const auto& products = *index.products;
    std::vector<CatalogProduct> found;
    // The hash only proposes positions; `barcode_is` discards those whose hash merely collides.
    for (std::uint32_t i : hashed(index.barcodes, code))
        if (barcode_is(products[i], code)) found.push_back(products[i]);
    if (!found.empty()) return from_matches(std::move(found));
    std::string upper = ascii_upper(code);
    // Looked up in upper case because the index hashed the SKUs that way.
    for (std::uint32_t i : hashed(index.skus, upper))
        if (sku_is(products[i], upper)) found.push_back(products[i]);
    return from_matches(std::move(found));
}

ScanResolveResult CatalogService::resolve_scan_code(const std::vector<CatalogProduct>& products,
                                                    std::string_view raw) {
    return resolve_candidates(products, raw);
}

ScanResolveResult CatalogService::resolve_scan_code(const CatalogIndex& index, std::string_view raw) {
    return resolve_candidates(index, raw);
}

}  // namespace quillmark_ui::application::catalog_service
