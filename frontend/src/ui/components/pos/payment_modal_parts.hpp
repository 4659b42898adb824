// payment_modal_parts: the payment dialog's own state, shared by its view and its reactions.
// The state is rebuilt at every mount; what the cashier enters goes onto the active tab at
// once, through the payment commands.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/checkout_service.hpp"
#include "application/sale_checkout.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/payment_modal.hpp"

namespace quillmark_ui::ui::components::pos::payment_modal {

// Credit of the tab's customer: `loaded` is for `customer` only, so a balance of the
// previous customer never feeds the drafts of the next one.
struct CreditState {
    std::optional<Uuid> customer;
    bool loaded = true;
    std::optional<CustomerCreditBalance> balance;
};

using Sold = Result<application::checkout_service::CheckoutOutcomeView>;

struct State {
    PosContext ctx;
    std::shared_ptr<application::sale_checkout::SaleCheckout> services;
    std::optional<toolkit::async::Action<Sold, bool, std::optional<Uuid>>> checkout;
    toolkit::reactive::Signal<bool> processing{false};
    toolkit::reactive::Signal<std::optional<std::string>> error{std::nullopt};
    toolkit::reactive::Signal<std::string> term_choice{std::string()};
    toolkit::reactive::Signal<std::string> term_preview{std::string()};
    toolkit::reactive::Signal<std::string> cost_choice{std::string()};
    toolkit::reactive::Memo<CreditState> credit;
    toolkit::reactive::Signal<std::optional<std::string>> credit_error{std::nullopt};
    // Rows whose typed amount does not read: the sale waits until each is mended.
    toolkit::reactive::Signal<std::vector<Uuid>> unreadable{std::vector<Uuid>{}};
    // The confirmation of an amount no cashier is handed, while it is asked.
    toolkit::reactive::Signal<std::optional<UnlikelyPayment>> unlikely{std::nullopt};
};
using StatePtr = std::shared_ptr<State>;

// make_state: the dialog's state for this mount, its reactions installed and its checkout
// owned by the page.
StatePtr make_state();

std::optional<Uuid> parse_uuid(const std::string& text);
std::optional<std::string> block_reason(const StatePtr& s);
void run_checkout(const StatePtr& s, bool deferred);
void confirm_sale(const StatePtr& s);
void close_dialog(const StatePtr& s);

}  // namespace quillmark_ui::ui::components::pos::payment_modal
