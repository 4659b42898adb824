// parked_sale: one open cart tab as it is shown and stored: its cart, customer, payment
// drafts, dialog flags and supervisor override. The record alone, so that what holds tabs
// (the tabs state) does not pull in the store's interface.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/datetime.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/customer.hpp"
#include "domain/payment.hpp"

namespace quillmark_ui::infrastructure::storage::parked_sale {

using core::DateTime;
using core::Uuid;
using domain::cart::PosCart;
using domain::customer::CustomerDraft;
using domain::payment::PaymentDraft;
using domain::payment::PaymentMethodKind;

struct ParkedSale {
    Uuid id;
    Uuid shift_id;
    std::string label;
    PosCart cart;
    std::optional<std::string> customer_label;
    std::optional<PaymentMethodKind> payment_method;
    std::optional<CustomerDraft> customer;
    std::vector<PaymentDraft> payment_drafts;
    bool payment_modal_open = false;
    bool checkout_deferred = false;
    std::optional<Uuid> override_user_id;
    std::optional<DateTime> override_expires_at;
    DateTime created_at;
    DateTime updated_at;
    // The local id of the sale being charged from this tab. Once that sale is in the
    // outbox the tab is sold, whatever stops the program before the tab is deleted.
    std::optional<Uuid> checkout_local_id;

    // make: a new empty tab (`new` is taken by the language), paid in cash.
    static ParkedSale make(Uuid shift_id, std::string label, const core::uuid::RandomSource& random,
                           DateTime now);
    friend bool operator==(const ParkedSale&, const ParkedSale&) = default;
};

}  // namespace quillmark_ui::infrastructure::storage::parked_sale
