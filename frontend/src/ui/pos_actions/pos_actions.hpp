// pos_actions: the checks and actions behind the sale screen's primary button (charge, or
// publish the order in order mode), its "Apartar" button and its "Usar Consumidor final"
// shortcut. Each check writes its refusal into PrimaryActionSignals; each action runs its
// service in the background and reports through the same bundle.
// Invariant: processing is set before any background work starts and the primary check
// refuses while it is set, so one press publishes at most one order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/order_service.hpp"
#include "application/sale_actions.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/layaway.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/jobs.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::pos_actions {

using application::order_service::OrderOutcomeView;
using core::Decimal;
using core::PosError;
using core::Result;
using core::Uuid;
using state::app_state::PosContext;
using toolkit::reactive::Signal;

using Background = toolkit::async::Jobs<void, toolkit::Fn<toolkit::async::Task<void>()>>;
Background background_runs();

struct PrimaryActionSignals {
    Signal<bool> processing{false};
    Signal<std::optional<std::string>> message{std::nullopt};
    Signal<bool> customer_required_alert{false};
    Signal<std::uint32_t> alert_generation{0};
    // background: the actions' runs, owned by the view that made the bundle; they overlap
    // (a new alert's timer beside the last one's) and always finish.
    Background background = background_runs();
};

enum class PrimaryGuard { Proceed, Blocked };

// SaleScreen: what every action here works on: the shared state and the provided actions.
struct SaleScreen {
    PosContext ctx;
    std::shared_ptr<application::sale_actions::SaleActions> services;
};

PrimaryGuard guard_primary_action(const SaleScreen& screen, bool cart_empty, const Decimal& total, bool busy,
                                  const PrimaryActionSignals& signals);
PrimaryGuard guard_layaway_action(const SaleScreen& screen, bool cart_empty, bool busy,
                                  const PrimaryActionSignals& signals);
void trigger_customer_required_alert(const PrimaryActionSignals& signals, std::string message);
void open_payment_modal(const SaleScreen& screen, const PrimaryActionSignals& signals);
void run_publish_order(const SaleScreen& screen, const PrimaryActionSignals& signals,
                       toolkit::Fn<void(const OrderOutcomeView&)> on_done = {});
// submit_layaway_from_cart: the layaway dialog's answer is its deposit and payment method.
void submit_layaway_from_cart(const SaleScreen& screen, Decimal deposit, Uuid payment_method_id,
                              const PrimaryActionSignals& signals, Signal<bool> dialog_open,
                              Signal<std::optional<std::string>> dialog_error);
bool apply_consumidor_final(const SaleScreen& screen, const PrimaryActionSignals& signals);
std::string active_customer_label(const PosContext& ctx);
std::string primary_action_error(const PosError& error);

}  // namespace quillmark_ui::ui::pos_actions
