// customer_selector: the customer of the active tab above the cart: a chip once chosen,
// otherwise a search as the cashier types, "Consumidor Final" and the quick add; the
// chosen customer's available credit underneath.
// Invariant: of the credit-balance answers only the one for the latest customer is shown.
#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/dom/node.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::customer_selector {

// CustomerSelectorProps: the sale screen's customer-required alert, both cells optional;
// choosing a customer clears the flag and counts the generation up.
struct CustomerSelectorProps {
    std::optional<toolkit::reactive::Signal<bool>> customer_required_alert;
    std::optional<toolkit::reactive::Signal<std::uint32_t>> customer_alert_generation;
    bool compact = false;  // smaller texts for the compact layout
};

toolkit::dom::Node CustomerSelector(CustomerSelectorProps props = {});

}  // namespace quillmark_ui::ui::components::pos::customer_selector
