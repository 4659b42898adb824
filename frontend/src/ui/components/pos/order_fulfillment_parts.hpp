// order_fulfillment_parts: the fulfilment dialog's markup: its frame, the three steps
// (payments, the shipping question, the address) and the footer. The parts hold no state:
// the dialog's work (order_fulfillment_work.cpp) owns every cell and hands them in.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "domain/customer.hpp"
#include "domain/payment.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/order_edit_section.hpp"
#include "ui/components/pos/order_fulfillment_modal.hpp"
#include "ui/components/pos/payment_drafts.hpp"
#include "ui/components/pos/shipping_address_form.hpp"

namespace quillmark_ui::ui::components::pos::order_fulfillment_modal {

using application::sales_orders::PosOrderDetail;
using domain::customer::ShippingAddressDraft;
using domain::payment::PaymentDraft;
using toolkit::reactive::Signal;

// PendingChoice: the shipping choice waiting for the compact layout's confirmation; no
// address is a choice too.
struct PendingChoice {
    std::optional<ShippingAddressDraft> address;
};

struct PaymentStepProps {
    Signal<PosOrderDetail> order;
    Signal<std::vector<PaymentDraft>> drafts;
    Signal<std::vector<core::Uuid>> unreadable;  // rows whose typed text reads as no amount
    toolkit::reactive::Memo<std::vector<domain::auth::PosPaymentMethodConfig>> methods;
    toolkit::Fn<std::optional<core::Uuid>()> warehouse;
    Signal<bool> editing;
    order_edit_section::OrderEditSectionProps edit;
    toolkit::Fn<void()> start_edit;
    toolkit::Fn<payment_drafts::Sum()> paid;
    Signal<std::optional<std::string>> error;
    Signal<std::optional<std::string>> success;
};

struct FooterProps {
    toolkit::Fn<std::optional<std::string>()> block_reason;
    toolkit::Fn<bool()> processing;
    toolkit::Fn<bool()> ready;  // a warehouse, and payments that cover the order
    toolkit::Fn<core::Decimal()> total;
    toolkit::Fn<void()> on_cancel;
    toolkit::Fn<void()> on_fulfil;
};

struct StepBodyProps {
    Signal<FulfillStep> step;
    PaymentStepProps payment;
    std::shared_ptr<shipping_address_form::ShippingAddressFormProps> address;
    toolkit::Fn<void(std::optional<ShippingAddressDraft>)> continue_with;
};

struct FulfilConfirmationProps {
    Signal<bool> confirming;
    Signal<std::optional<PendingChoice>> pending;
    toolkit::Fn<std::string()> body;
    toolkit::Fn<bool()> busy;
    toolkit::Fn<void(std::optional<ShippingAddressDraft>)> fulfil;
};

struct FrameProps {
    Signal<PosOrderDetail> order;
    StepBodyProps body;
    FooterProps footer;
    FulfilConfirmationProps confirmation;
    toolkit::Fn<void()> on_cancel;
};

// Frame: the dialog around the step: its heading, the step, the payment step's footer and
// the compact layout's confirmation.
toolkit::dom::Node Frame(FrameProps f);

}  // namespace quillmark_ui::ui::components::pos::order_fulfillment_modal
