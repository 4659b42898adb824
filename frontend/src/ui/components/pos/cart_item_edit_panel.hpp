// cart_item_edit_panel: the drawer in which the cashier changes one line of the active tab
// (quantity, unit price without VAT, discount), and the save rules behind it.
// Invariant: quantity and price are applied before the discount is checked against the
// payment method's limit, so a discount held back for a supervisor leaves them in the cart.
#pragma once

#include <optional>
#include <string>

#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "state/app_state.hpp"
#include "toolkit/dom/node.hpp"
#include "ui/pages/sale_prompts.hpp"

namespace quillmark_ui::ui::components::pos::cart_item_edit_panel {

using core::Decimal;
using core::Uuid;
using domain::cart::DiscountKind;
using pages::sale_prompts::SalePrompts;
using state::app_state::PosContext;

// override_discount_permission: the permission that lifts the discount limit.
inline constexpr const char* override_discount_permission = "Pos.OverrideDiscountLimit";

// apply_line_save: sets the line's quantity and override price, then applies the discount
// unless it exceeds the limit without permission or override, in which case it becomes the
// screen's pending discount request. Closes the editor once the discount is applied.
void apply_line_save(PosContext ctx, SalePrompts prompts, Uuid line_id, Decimal quantity,
                     std::optional<Decimal> override_price, std::string discount_text, DiscountKind kind);

// discount_percent: the discount as a percent of `gross`: 0 without gross or value, an
// amount capped at the gross, a percent capped at 100; exact.
Decimal discount_percent(const Decimal& gross, const Decimal& value, DiscountKind kind);

// dominant_max_percent: the discount limit of the payment method of the largest draft
// (the last among equals); the smallest configured limit without drafts or a match; 100
// without configurations.
Decimal dominant_max_percent(const PosContext& ctx);

// CartItemEditPanelBody: the dimmed layer and the drawer for the editing line; its fields
// are reloaded from the cart whenever the line or the active tab changes.
toolkit::dom::Node CartItemEditPanelBody();

// CartItemEditPanel: the body while the screen has an editing line; hidden when printing.
toolkit::dom::Node CartItemEditPanel();

}  // namespace quillmark_ui::ui::components::pos::cart_item_edit_panel
