// inventory_adjustments: what the stock adjustment screens ask of the program: the local
// catalogue to pick products from, one movement of one product, and the administrators'
// many-line adjustment booked as one document.
#pragma once

#include <memory>
#include <vector>

#include "core/error.hpp"
#include "domain/product.hpp"
#include "infrastructure/api/inventory_api.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::inventory_adjustments {

using infrastructure::api::inventory_api::BulkInventoryAdjustmentRequest;
using infrastructure::api::inventory_api::BulkInventoryAdjustmentResult;
using infrastructure::api::inventory_api::InventoryAdjustRequest;

class InventoryAdjustments {
public:
    virtual ~InventoryAdjustments() = default;
    // catalogue: every product of the local catalogue.
    virtual toolkit::async::Task<core::Result<std::vector<domain::product::CatalogProduct>>> catalogue() = 0;
    virtual toolkit::async::Task<core::Result<void>> adjust(InventoryAdjustRequest request) = 0;
    virtual toolkit::async::Task<core::Result<BulkInventoryAdjustmentResult>> adjust_bulk(
        BulkInventoryAdjustmentRequest request) = 0;
};

std::shared_ptr<InventoryAdjustments> live_inventory_adjustments(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::inventory_adjustments
