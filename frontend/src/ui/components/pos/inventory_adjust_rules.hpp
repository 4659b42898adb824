// inventory_adjust_rules: the pure rules the two stock adjustment screens share: the
// session's warehouses, their labels and the adjustment date the server takes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/inventory_adjustments.hpp"
#include "domain/auth.hpp"
#include "domain/product.hpp"

namespace quillmark_ui::ui::components::pos::inventory_adjust_rules {

using application::inventory_adjustments::BulkInventoryAdjustmentRequest;
using application::inventory_adjustments::BulkInventoryAdjustmentResult;
using application::inventory_adjustments::InventoryAdjustRequest;
using domain::product::CatalogProduct;

// warehouses_from_session: the cashier's configured warehouses; when none are configured,
// one entry per allowed warehouse id, without code or name. Empty without a cashier.
std::vector<domain::auth::PosWarehouseConfig> warehouses_from_session(
    const std::optional<domain::auth::PosCashierIdentity>& cashier);
// warehouse_label: "{code} — {name}", the one of the two present, else the id.
std::string warehouse_label(const domain::auth::PosWarehouseConfig& warehouse);
// adjustment_date_text: the chosen calendar day at 12:00:00 UTC as RFC 3339, with no zone
// conversion; none when the text is not a real "%Y-%m-%d" date.
std::optional<std::string> adjustment_date_text(std::string_view date_text);

}  // namespace quillmark_ui::ui::components::pos::inventory_adjust_rules
