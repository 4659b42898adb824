// pending_payments_page: the page of "/pending-payments", behind the shift guard. It lists
// the open shift's invoices that still owe an amount, reloads them every 25 s while it is
// shown, and records one payment against any of them.
// Invariant: the open payment form belongs to one invoice id; it closes when a reload no
// longer lists that invoice, so it never moves onto another row.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

// enabled_payment_methods: the cashier's enabled methods in the session's order.
std::vector<domain::auth::PosPaymentMethodConfig> enabled_payment_methods(
    const std::optional<domain::auth::PosCashierIdentity>& session);

// payable_amount: whether `amount` may be paid on a row owing `pending` (up to 0.02 over).
bool payable_amount(const core::Decimal& amount, const core::Decimal& pending);

// payment_method_name: the name sent for the chosen method; "Other" when it is not among
// the enabled ones or has no name.
std::string payment_method_name(const std::vector<domain::auth::PosPaymentMethodConfig>& methods,
                                const core::Uuid& method_id);

toolkit::dom::Node PendingPaymentsPage();
// PendingPaymentsPageBody: the page over the provided
// application::pending_payments::PendingPayments.
toolkit::dom::Node PendingPaymentsPageBody();

}  // namespace quillmark_ui::ui::pages
