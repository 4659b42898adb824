// inventory_adjust_modal: the form of one stock movement (an entry or an exit of one product
// in one warehouse, with a date and a reason), sent to the server at once. The owning page
// holds whether it is open; the dialog never closes itself on a failure, so a refused
// movement can be corrected and sent again.
#pragma once

#include <optional>
#include <string>

#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/inventory_adjust_rules.hpp"

namespace quillmark_ui::ui::components::pos::inventory_adjust_modal {

using inventory_adjust_rules::CatalogProduct;
using inventory_adjust_rules::InventoryAdjustRequest;
using toolkit::reactive::Signal;

struct InventoryAdjustModalProps {
    Signal<bool> open;
    toolkit::Fn<void()> on_success = {};
};

// InventoryAdjustForm: what the cashier filled in.
struct InventoryAdjustForm {
    std::optional<core::Uuid> warehouse_id;
    std::optional<CatalogProduct> selected_product;
    std::string quantity_text;
    std::string adjustment_type;
    std::string reason;
    std::string date_text;
};

// check_inventory_adjust: the request the form makes, or the first failed check as a
// plain-message error with its fixed text (nothing is sent then).
core::Result<InventoryAdjustRequest> check_inventory_adjust(
    const std::optional<domain::auth::PosCashierIdentity>& cashier, const InventoryAdjustForm& form);

toolkit::dom::Node InventoryAdjustModal(InventoryAdjustModalProps props);

}  // namespace quillmark_ui::ui::components::pos::inventory_adjust_modal
