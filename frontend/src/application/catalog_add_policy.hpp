// catalog_add_policy: whether a product may go into the cart given its stock and the
// register's warehouses.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/product.hpp"

namespace quillmark_ui::application::catalog_add_policy {

using core::Decimal;
using core::Uuid;
using domain::product::CatalogProduct;

struct BlockedNoStock {
    std::string name;
};
struct NeedsStockConfirmation {
    CatalogProduct product;
};
struct NeedsWarehouse {
    CatalogProduct product;
};
struct Add {
    CatalogProduct product;
};
using CatalogAddDecision = std::variant<BlockedNoStock, NeedsStockConfirmation, NeedsWarehouse, Add>;
using CatalogEditAddDecision = std::variant<CatalogProduct, BlockedNoStock>;

// exceeds_available_stock: held + to add is above the product's stock.
bool exceeds_available_stock(const CatalogProduct& product, const Decimal& held, const Decimal& to_add);
// needs_warehouse_before_add: none chosen while more than one is allowed.
bool needs_warehouse_before_add(const std::optional<Uuid>& selected, std::size_t warehouse_count);
CatalogAddDecision evaluate_catalog_add(const CatalogProduct& product,
                                        const std::optional<Uuid>& selected_warehouse,
                                        std::size_t warehouse_count, const Decimal& in_cart);
CatalogEditAddDecision evaluate_catalog_edit_add(const CatalogProduct& product, const Decimal& in_order);

}  // namespace quillmark_ui::application::catalog_add_policy
