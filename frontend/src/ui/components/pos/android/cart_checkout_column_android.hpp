// cart_checkout_column_android: the cart panel of the compact sale screen: the customer
// block, the cart lines, the totals and the charge buttons. It owns no rules: its buttons
// call the sale screen's actions through its properties.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/decimal.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/pos_actions/pos_actions.hpp"

namespace quillmark_ui::ui::components::pos::android::cart_checkout_column_android {

struct CartCheckoutColumnAndroidProps {
    toolkit::reactive::Signal<bool> customer_required_alert;
    toolkit::reactive::Signal<std::uint32_t> customer_alert_generation;
    toolkit::reactive::Signal<bool> primary_busy;
    toolkit::reactive::Signal<std::optional<std::string>> primary_msg;
    toolkit::Fn<bool()> is_order_mode;
    toolkit::Fn<core::Decimal()> total;
    toolkit::Fn<bool()> can_checkout;
    toolkit::Fn<void()> on_primary;
    toolkit::Fn<bool()> allows_layaway;  // optional
    toolkit::Fn<bool()> cart_empty;      // optional
    toolkit::Fn<void()> on_apartar;      // optional
    // screen: what "Usar Consumidor final" works on; none: the provided context and
    // actions.
    std::optional<pos_actions::SaleScreen> screen;
};

// primary_button_label: the primary button's text for the busy flag, the mode and the total.
std::string primary_button_label(bool busy, bool order_mode, const core::Decimal& total);

toolkit::dom::Node CartCheckoutColumnAndroid(CartCheckoutColumnAndroidProps props);

}  // namespace quillmark_ui::ui::components::pos::android::cart_checkout_column_android
