// order_fulfillment_rules: the pure rules of the order fulfilment dialog: when the payments
// cover the order, how an order line becomes a cart line, the first payment draft, and the
// shipping draft taken from the order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "application/sales_orders.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "domain/auth.hpp"
#include "domain/cart.hpp"
#include "domain/customer.hpp"
#include "domain/payment.hpp"
#include "domain/product.hpp"

namespace quillmark_ui::ui::components::pos::order_fulfillment_rules {

using application::sales_orders::PosOrderDetail;
using application::sales_orders::PosOrderDetailLine;
using core::Decimal;
using domain::customer::ShippingAddressDraft;
using domain::payment::PaymentDraft;

// fulfill_confirm_block_reason: why the payments cannot be confirmed yet; none when they can.
std::optional<std::string> fulfill_confirm_block_reason(const Decimal& total,
                                                        const std::vector<PaymentDraft>& drafts);

domain::cart::CartLine order_line_to_cart_line(const PosOrderDetailLine& line,
                                               const std::vector<domain::product::CatalogProduct>& catalog);

// format_address: the present, non-blank texts, trimmed, joined with ", ".
std::string format_address(const std::optional<std::string>& a, const std::optional<std::string>& b,
                           const std::optional<std::string>& c);

std::string friendly_error(const core::PosError& error);

// enabled_methods: the cashier's enabled payment methods, in their order.
std::vector<domain::auth::PosPaymentMethodConfig> enabled_methods(
    const std::optional<domain::auth::PosCashierIdentity>& cashier);
// new_draft: a draft of `amount` with the first enabled method (or none: cash, no label).
PaymentDraft new_draft(const std::vector<domain::auth::PosPaymentMethodConfig>& methods,
                       const Decimal& amount);

// shipping_draft_from_order: the shipping data of the order when it has any, else its
// billing data; saved to the customer unless the customer is the final consumer.
ShippingAddressDraft shipping_draft_from_order(const PosOrderDetail& order);
// kept_shipping: the draft, when one of its six texts is not blank.
std::optional<ShippingAddressDraft> kept_shipping(const std::optional<ShippingAddressDraft>& draft);

}  // namespace quillmark_ui::ui::components::pos::order_fulfillment_rules
