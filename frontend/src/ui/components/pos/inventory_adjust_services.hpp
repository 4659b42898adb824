// inventory_adjust_services: what the stock adjustment screens ask of the rest of the
// program, gathered so their rules are tested with fakes; `page_inventory_adjust_services`
// binds the real ones (the local catalogue and the inventory endpoints).
#pragma once

#include <string>
#include <vector>

#include "core/error.hpp"
#include "domain/auth.hpp"
#include "domain/product.hpp"
#include "infrastructure/api/inventory_api.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::inventory_adjust_services {

using core::Result;
using domain::product::CatalogProduct;
using infrastructure::Task;
using infrastructure::api::inventory_api::BulkInventoryAdjustmentRequest;
using infrastructure::api::inventory_api::BulkInventoryAdjustmentResult;
using infrastructure::api::inventory_api::InventoryAdjustRequest;

struct InventoryAdjustServices {
    toolkit::Fn<Task<Result<std::vector<CatalogProduct>>>()> catalog_all;
    toolkit::Fn<Task<Result<void>>(InventoryAdjustRequest request)> adjust;
    toolkit::Fn<Task<Result<BulkInventoryAdjustmentResult>>(BulkInventoryAdjustmentRequest request)>
        adjust_bulk;
};

// page_inventory_adjust_services: the services over the application's environment.
InventoryAdjustServices page_inventory_adjust_services();

// warehouses_from_session: the cashier's configured warehouses; when none are configured,
// one entry per allowed warehouse id, without code or name. Empty without a cashier.
std::vector<domain::auth::PosWarehouseConfig> warehouses_from_session(
    const std::optional<domain::auth::PosCashierIdentity>& cashier);
// warehouse_label: "{code} — {name}", the one of the two present, else the id.
std::string warehouse_label(const domain::auth::PosWarehouseConfig& warehouse);
// adjustment_date_text: the chosen calendar day at 12:00:00 UTC as RFC 3339, with no zone
// conversion; none when the text is not a real "%Y-%m-%d" date.
std::optional<std::string> adjustment_date_text(std::string_view date_text);

}  // namespace quillmark_ui::ui::components::pos::inventory_adjust_services
