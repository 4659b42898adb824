// scan_service: the search bar's submitted text as one product, a list or a message: a
// code first, then the text as a search.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "domain/product.hpp"

namespace quillmark_ui::application::catalog_service {
struct CatalogIndex;
}

namespace quillmark_ui::application::scan_service {

using domain::product::CatalogProduct;

struct ScanOne {
    CatalogProduct product;
};
struct ScanNotFound {
    std::string code;  // normalized
};
struct ScanSeveral {
    std::vector<CatalogProduct> products;
};
struct ScanEmpty {};
using ScanSubmitOutcome = std::variant<ScanOne, ScanNotFound, ScanSeveral, ScanEmpty>;

struct ScanFeedback {
    std::string text;
    bool success = false;
    friend bool operator==(const ScanFeedback&, const ScanFeedback&) = default;
};

struct ScanService {
    static ScanSubmitOutcome resolve_scan_submit(const std::vector<CatalogProduct>& products,
                                                 std::string_view raw);
    // (Over the sale screen's index: the same outcome without walking the catalogue.)
    static ScanSubmitOutcome resolve_scan_submit(const catalog_service::CatalogIndex& index,
                                                 std::string_view raw);
    static std::optional<ScanFeedback> feedback_message(const ScanSubmitOutcome& outcome);
};

}  // namespace quillmark_ui::application::scan_service
