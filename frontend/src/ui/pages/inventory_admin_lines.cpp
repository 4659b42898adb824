/*
 * Reads and validates the draft lines of a multi-line adjustment without changing them. The row
 * helpers look a line up by key on each call and return copies, with a neutral value when the line
 * is gone. Suggestions combine the catalogue filter with the products already picked. The final
 * check runs from the cashier's right through the shared fields to the lines, stops at the first
 * failure, and builds a request only when everything passes.
 */
#include "ui/pages/inventory_admin_lines.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "application/catalog_service.hpp"
#include "core/money.hpp"
#include "core/text.hpp"

namespace quillmark_ui::ui::pages::inventory_admin_lines {

using components::pos::inventory_adjust_rules::adjustment_date_text;
using core::PosError;
using infrastructure::api::inventory_api::BulkInventoryAdjustmentLine;

namespace {

constexpr std::size_t max_line_suggestions = 8;

// Returns a pointer into the caller's vector, valid only until that vector is changed, or null for
// an unknown key. The first match wins, so keys must be unique among the lines.
const LineDraft* find_line(const std::vector<LineDraft>& lines, std::uint64_t key) {
    auto it = std::find_if(lines.begin(), lines.end(), [key](const LineDraft& l) { return l.key == key; });
    return it == lines.end() ? nullptr : &*it;
}

tl::unexpected<PosError> refuse(std::string text) {
    return tl::unexpected(PosError::message(std::move(text)));
}

}  // namespace

LineDraft empty_line(std::uint64_t key) {
    return LineDraft{key, std::nullopt, {}, {}, {}};
}

// A row may still ask for its value after its line was removed; an unknown key then gives an empty
// text instead of a failed lookup.
std::string row_search(const std::vector<LineDraft>& lines, std::uint64_t key) {
    const auto* l = find_line(lines, key);
    return l ? l->search : std::string();
}
std::string row_qty(const std::vector<LineDraft>& lines, std::uint64_t key) {
    const auto* l = find_line(lines, key);
    return l ? l->qty : std::string();
}
std::string row_cost(const std::vector<LineDraft>& lines, std::uint64_t key) {
    const auto* l = find_line(lines, key);
    return l ? l->cost : std::string();
}
std::string row_product_label(const std::vector<LineDraft>& lines, std::uint64_t key) {
    const auto* l = find_line(lines, key);
    if (!l || !l->product) return {};
    return fmt::format("{} — {}", l->product->sku, l->product->name);
}
std::string stock_text(const CatalogProduct& product) {
    return product.stock ? product.stock->normalize().to_string() : std::string("—");
}
std::string row_stock_label(const std::vector<LineDraft>& lines, std::uint64_t key) {
    const auto* l = find_line(lines, key);
    return l && l->product ? stock_text(*l->product) : std::string("—");
}

// Chosen products are dropped before counting, so they take no place in the limit: with 10 matches
// of which 3 are chosen, 7 are returned. The product of the row being edited is left out too.
std::vector<CatalogProduct> line_suggestions(const std::vector<CatalogProduct>& catalog,
                                             const std::vector<LineDraft>& lines, std::string_view search) {
    std::vector<CatalogProduct> out;
    for (auto& p : application::catalog_service::CatalogService::filter(catalog, search)) {
        bool chosen = std::any_of(lines.begin(), lines.end(),
                                  [&p](const LineDraft& l) { return l.product && l.product->id == p.id; });
        if (chosen) continue;
        out.push_back(std::move(p));
        if (out.size() == max_line_suggestions) break;
    }
    return out;
}

core::Result<BulkInventoryAdjustmentRequest> check_bulk_adjustment(
    const std::optional<domain::auth::PosCashierIdentity>& cashier, const BulkAdjustForm& form) {
    if (!cashier || !cashier->can_adjust_inventory_admin())
        return refuse("Solo un Admin POS puede usar el ajuste multi-línea en esta caja.");
    if (!form.warehouse_id) return refuse("Selecciona una bodega.");
    // An empty list means the register has no warehouse restriction, so any selected warehouse
    // passes.
    const auto& allowed = cashier->allowed_warehouse_ids;
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), *form.warehouse_id) == allowed.end())
        return refuse("La bodega no está habilitada en esta caja.");
    if (form.adjustment_type != "INCREMENT" && form.adjustment_type != "DECREMENT")
        return refuse("Tipo de ajuste inválido.");
    std::string reason(core::text::trim(form.reason));
    if (reason.empty()) return refuse("El motivo es obligatorio.");
    auto date = adjustment_date_text(form.date_text);
    if (!date) return refuse("Fecha inválida (usa AAAA-MM-DD).");

    std::vector<BulkInventoryAdjustmentLine> lines;
    for (const auto& line : form.lines) {
        // A line without a product is ignored even if a quantity or cost was typed on it, so those
        // texts are never checked.
        if (!line.product) continue;
        const auto& p = *line.product;
        // Compares with the lines accepted so far, so the second occurrence of a product is the
        // one refused; quantities are not added together.
        bool repeated = std::any_of(lines.begin(), lines.end(), [&p](const BulkInventoryAdjustmentLine& l) {
            return l.product_variant_id == p.id;
        });
        if (repeated) return refuse(fmt::format("Producto duplicado en las líneas: {}", p.name));
        auto qty = core::money::parse_initial_cash(line.qty);
        if (!qty || !qty->is_positive()) return refuse(fmt::format("Cantidad inválida para {}.", p.name));
        // A blank cost stays unset rather than becoming zero; a typed one must parse and not be
        // negative.
        std::optional<core::Decimal> cost;
        if (!core::text::is_blank(line.cost)) {
            auto parsed = core::money::parse_initial_cash(line.cost);
            if (!parsed || parsed->is_negative())
                return refuse(fmt::format("Costo inválido para {}.", p.name));
            cost = *parsed;
        }
        lines.push_back(BulkInventoryAdjustmentLine{p.id, *qty, cost});
    }
    // Reached with nothing collected when the form has no lines or none has a product. With three
    // lines of which one lacks a product, two valid ones go into the request.
    if (lines.empty()) return refuse("Agrega al menos una línea con producto y cantidad.");
    return BulkInventoryAdjustmentRequest{cashier->tenant_id, *form.warehouse_id, form.adjustment_type, *date,
                                          std::move(reason),  std::move(lines)};
}

}  // namespace quillmark_ui::ui::pages::inventory_admin_lines
