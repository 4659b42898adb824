// payment_commands: what the payment dialogs (a sale's and an order's) read of the
// active sale tab and the cashier's session, and the named changes they make to the
// program's state. The dialogs go through these alone, so every such change is named here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "application/draft_commands.hpp"
#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "state/app_state.hpp"

namespace quillmark_ui::application::payment_commands {

using core::Decimal;
using core::Uuid;
using domain::auth::PosCashierIdentity;
using Methods = std::vector<domain::auth::PosPaymentMethodConfig>;
using state::app_state::PosContext;
using state::tabs_state::ParkedSale;

// Reads; the tracked ones subscribe the running computation.
std::optional<PosCashierIdentity> cashier(const PosContext& ctx);
std::optional<PosCashierIdentity> cashier_untracked(const PosContext& ctx);
Methods methods(const PosContext& ctx);
Methods methods_untracked(const PosContext& ctx);
// sale_total: the active tab's total; 0 while its totals do not compute.
Decimal sale_total(const PosContext& ctx);
bool full_gift_sale(const PosContext& ctx);
bool dialog_open(const PosContext& ctx);
std::optional<Uuid> sale_customer_id(const PosContext& ctx);
std::optional<ParkedSale> sale_tab_untracked(const PosContext& ctx);
std::optional<Uuid> sale_tab_id_untracked(const PosContext& ctx);

// Changes to the active tab; each stored at once.
draft_commands::DraftCommands drafts(const PosContext& ctx);
std::optional<ParkedSale> choose_invoice_term(const PosContext& ctx, std::optional<Uuid> id,
                                              std::optional<std::string> text);
std::optional<ParkedSale> choose_cost_centre(const PosContext& ctx, std::optional<Uuid> id);
void defer_checkout(const PosContext& ctx, bool deferred);
void close_payment_dialog(const PosContext& ctx);
// close_payment_dialog_of: closes the dialog only while `tab` is still the active one.
void close_payment_dialog_of(const PosContext& ctx, const std::optional<Uuid>& tab);
// open_receipt: the page shell's receipt dialog shows this invoice.
void open_receipt(const PosContext& ctx, domain::invoice_snapshot::InvoiceSnapshot snapshot);

}  // namespace quillmark_ui::application::payment_commands
