// order_fulfillment_modal: turns a published sales order into a dispatched, invoiced sale:
// the order with its lines, one or more payments, an optional shipping address, then the
// server's fulfilment. The owning page closes it through `on_cancel` and `on_done`.
// A fulfilment outlives the dialog: when the dialog is closed while it runs, its success
// still opens the receipt and calls `on_done`, so the page reloads its lists.
#pragma once

#include "application/sales_orders.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::order_fulfillment_modal {

enum class FulfillStep { Payment, ShippingQuestion, ShippingForm };

struct OrderFulfillmentModalProps {
    application::sales_orders::PosOrderDetail order;
    toolkit::Fn<void()> on_done;
    toolkit::Fn<void()> on_cancel;
};

toolkit::dom::Node OrderFulfillmentModal(OrderFulfillmentModalProps props);

}  // namespace quillmark_ui::ui::components::pos::order_fulfillment_modal
