// inventory_admin_lines: the editable lines of the administrators' multi-line stock
// adjustment, the helpers a row reads its live values with, and the checks that turn the
// page into one request. Lines are found by `key`, never by position, so a row keeps its
// line while others are added or removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "ui/components/pos/inventory_adjust_rules.hpp"

namespace quillmark_ui::ui::pages::inventory_admin_lines {

using components::pos::inventory_adjust_rules::BulkInventoryAdjustmentRequest;
using components::pos::inventory_adjust_rules::CatalogProduct;

struct LineDraft {
    std::uint64_t key = 0;
    std::optional<CatalogProduct> product;
    std::string search;
    std::string qty;
    std::string cost;
    friend bool operator==(const LineDraft&, const LineDraft&) = default;
};

LineDraft empty_line(std::uint64_t key);

std::string row_search(const std::vector<LineDraft>& lines, std::uint64_t key);
std::string row_qty(const std::vector<LineDraft>& lines, std::uint64_t key);
std::string row_cost(const std::vector<LineDraft>& lines, std::uint64_t key);
// row_product_label: "{sku} — {name}"; empty without product.
std::string row_product_label(const std::vector<LineDraft>& lines, std::uint64_t key);
// row_stock_label: the product's stock without trailing zeros; "—" without product or stock.
std::string row_stock_label(const std::vector<LineDraft>& lines, std::uint64_t key);
// stock_text: a product's stock without trailing zeros, or "—".
std::string stock_text(const CatalogProduct& product);

// line_suggestions: up to 8 catalogue products matching the search, leaving out every product
// already chosen on a line.
std::vector<CatalogProduct> line_suggestions(const std::vector<CatalogProduct>& catalog,
                                             const std::vector<LineDraft>& lines, std::string_view search);

struct BulkAdjustForm {
    std::optional<core::Uuid> warehouse_id;
    std::string adjustment_type;
    std::string date_text;
    std::string reason;
    std::vector<LineDraft> lines;
};

// check_bulk_adjustment: the request the page makes, or the first failed check as a
// plain-message error with its fixed text. Lines without a product are skipped.
core::Result<BulkInventoryAdjustmentRequest> check_bulk_adjustment(
    const std::optional<domain::auth::PosCashierIdentity>& cashier, const BulkAdjustForm& form);

}  // namespace quillmark_ui::ui::pages::inventory_admin_lines
