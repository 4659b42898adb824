/*
 * Turns submitted search text into one product, several, a not-found code or nothing, and that
 * outcome into a message for the cashier. Both public overloads share one template, so a plain
 * product list and the prepared index follow the same steps. An exact code takes precedence over a
 * text search.
 */
#include "application/scan_service.hpp"

#include <utility>

#include "application/catalog_service.hpp"

namespace quillmark_ui::application::scan_service {

using catalog_service::CatalogService;

namespace {

template <class Catalog>
ScanSubmitOutcome resolve_submit(const Catalog& products, std::string_view raw) {
    std::string code = CatalogService::normalize_scan_code(raw);
    if (code.empty()) return ScanEmpty{};
    // Any result other than one or several products falls through to the text search below.
    auto resolved = CatalogService::resolve_scan_code(products, code);
    if (auto* one = std::get_if<catalog_service::OneProduct>(&resolved))
        return ScanOne{std::move(one->product)};
    if (auto* several = std::get_if<catalog_service::SeveralProducts>(&resolved))
        return ScanSeveral{std::move(several->products)};
    // The search uses the normalized code, not the raw text. No hits give ScanNotFound, one hit
    // counts as a successful scan, and two or more leave the choice to the cashier.
    auto found = CatalogService::filter(products, code);
    if (found.empty()) return ScanNotFound{std::move(code)};
    if (found.size() == 1) return ScanOne{std::move(found.front())};
    return ScanSeveral{std::move(found)};
}

}  // namespace

ScanSubmitOutcome ScanService::resolve_scan_submit(const std::vector<CatalogProduct>& products,
                                                   std::string_view raw) {
    return resolve_submit(products, raw);
}

ScanSubmitOutcome ScanService::resolve_scan_submit(const catalog_service::CatalogIndex& index,
                                                   std::string_view raw) {
    return resolve_submit(index, raw);
}

std::optional<ScanFeedback> ScanService::feedback_message(const ScanSubmitOutcome& outcome) {
    if (auto* one = std::get_if<ScanOne>(&outcome)) return ScanFeedback{"+ " + one->product.name, true};
    if (auto* missing = std::get_if<ScanNotFound>(&outcome))
        return ScanFeedback{"Código no encontrado: " + missing->code, false};
    if (std::holds_alternative<ScanSeveral>(outcome))
        return ScanFeedback{"Varios productos coinciden; seleccione en la grilla", false};
    // Only ScanEmpty gets here: submitting nothing shows no message.
    return std::nullopt;
}

}  // namespace quillmark_ui::application::scan_service
