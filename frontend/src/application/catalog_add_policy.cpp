/*
 * Decides whether one more unit of a product may join a cart or an order. The stock test comes
 * first and the warehouse question second, and the answer is a value for the caller to act on;
 * nothing is changed here.
 */
#include "application/catalog_add_policy.hpp"

namespace quillmark_ui::application::catalog_add_policy {

bool exceeds_available_stock(const CatalogProduct& product, const Decimal& held, const Decimal& to_add) {
    auto total = held + to_add;
    // A sum past the decimal range is certainly more than any stock.
    return !total || *total > product.stock_qty();
}

bool needs_warehouse_before_add(const std::optional<Uuid>& selected, std::size_t warehouse_count) {
    return !selected && warehouse_count > 1;
}

CatalogAddDecision evaluate_catalog_add(const CatalogProduct& product,
                                        const std::optional<Uuid>& selected_warehouse,
                                        std::size_t warehouse_count, const Decimal& in_cart) {
    // With 3 in stock, 2 in the cart pass (3 is not above 3) and 3 do not (4 is). A short product
    // is answered here, so its missing warehouse is not reported yet.
    if (exceeds_available_stock(product, in_cart, Decimal(1))) {
        if (product.allow_sell_without_stock) return NeedsStockConfirmation{product};
        return BlockedNoStock{product.name};
    }
    if (needs_warehouse_before_add(selected_warehouse, warehouse_count)) return NeedsWarehouse{product};
    return Add{product};
}

CatalogEditAddDecision evaluate_catalog_edit_add(const CatalogProduct& product, const Decimal& in_order) {
    // No confirmation exists in this answer: a product sellable without stock simply passes.
    if (exceeds_available_stock(product, in_order, Decimal(1)) && !product.allow_sell_without_stock)
        return BlockedNoStock{product.name};
    return product;
}

}  // namespace quillmark_ui::application::catalog_add_policy
