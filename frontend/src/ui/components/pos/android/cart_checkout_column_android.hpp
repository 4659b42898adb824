// cart_checkout_column_android: the cart panel of the compact sale screen: the customer
// block, the cart lines, the totals and the charge buttons. It owns no rules: its buttons
// call the sale screen's actions through its properties.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/decimal.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/pos_actions/pos_actions.hpp"

namespace quillmark_ui::ui::components::pos::android::cart_checkout_column_android {

struct CartCheckoutColumnAndroidProps {
    toolkit::reactive::Signal<bool> customer_required_alert;
    toolkit::reactive::Signal<std::uint32_t> customer_alert_generation;
    toolkit::reactive::Signal<bool> primary_busy;
    toolkit::reactive::Signal<std::optional<std::string>> primary_msg;
    std::function<bool()> is_order_mode;
    std::function<core::Decimal()> total;
    std::function<bool()> can_checkout;
    std::function<void()> on_primary;
    std::function<bool()> allows_layaway;  // optional
    std::function<bool()> cart_empty;      // optional
    std::function<void()> on_apartar;      // optional
    // screen: what "Usar Consumidor final" works on; none: the provided context and the
    // application's services.
    std::optional<pos_actions::SaleScreen> screen;
};

// primary_button_label: the primary button's text for the busy flag, the mode and the total.
std::string primary_button_label(bool busy, bool order_mode, const core::Decimal& total);

toolkit::dom::Node CartCheckoutColumnAndroid(CartCheckoutColumnAndroidProps props);

}  // namespace quillmark_ui::ui::components::pos::android::cart_checkout_column_android
