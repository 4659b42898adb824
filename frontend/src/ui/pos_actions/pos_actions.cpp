// pos_actions: the sale screen's checks and actions.
#include "ui/pos_actions/pos_actions.hpp"

#include <chrono>
#include <memory>

#include <fmt/format.h>

#include "application/cart_service.hpp"
#include "application/tabs_service.hpp"
#include "core/ascii.hpp"
#include "core/money.hpp"
#include "core/text.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/computation.hpp"
#include "toolkit/web/page.hpp"

namespace quillmark_ui::ui::pos_actions {

using namespace std::chrono_literals;
using core::money::format_cop_columbia;

namespace {

void log(std::string_view step) {
    toolkit::web::page().console_log(fmt::format("[pos] on_primary: {}", step));
}

void say(const PrimaryActionSignals& signals, std::string text) {
    signals.message.set(std::move(text));
}

// Doesn't touch alert_generation, so a pending timer still wakes; it then lowers an alert that is
// already down and leaves any newer, different message alone.
void clear_alert(const PrimaryActionSignals& signals) {
    toolkit::reactive::batch([&] {
        signals.customer_required_alert.set(false);
        signals.message.set(std::nullopt);
    });
}

}  // namespace

// Checks run in a fixed order and the first refusal wins, so an empty cart is reported before a
// missing customer. Passing clears old alerts but starts nothing; the caller follows up with the
// payment or publish action.
PrimaryGuard guard_primary_action(const SaleScreen& screen, bool cart_empty, const Decimal& total, bool busy,
                                  const PrimaryActionSignals& signals) {
    if (cart_empty) {
        log("guard-cart-empty");
        say(signals, "Agrega productos al carrito.");
        return PrimaryGuard::Blocked;
    }
    // A total that isn't positive is acceptable only for a gift cart that is ready for checkout. A
    // full gift cart that isn't ready gets its own hint to confirm the gift; other carts get the
    // general refusal. With no active tab an empty cart is examined instead.
    if (!total.is_positive()) {
        auto tab = screen.ctx.tabs.active_tab_untracked();
        domain::cart::PosCart cart = tab ? tab->cart : domain::cart::PosCart{};
        if (!cart.is_gift_checkout_ready()) {
            if (cart.is_full_gift_cart()) {
                say(signals, "Confirma el obsequio en las líneas a $0 antes de cobrar.");
                return PrimaryGuard::Blocked;
            }
            log("guard-total-zero");
            say(signals, "El total debe ser mayor a cero.");
            return PrimaryGuard::Blocked;
        }
    }
    if (busy) {
        log("guard-busy");
        say(signals, "Procesando, espera…");
        return PrimaryGuard::Blocked;
    }
    // Last of the checks, and the one that raises the customer alert along with its message.
    if (!screen.ctx.tabs.has_selected_customer_untracked()) {
        log("guard-customer");
        trigger_customer_required_alert(signals, "Selecciona un cliente o usa Consumidor final.");
        return PrimaryGuard::Blocked;
    }
    clear_alert(signals);
    return PrimaryGuard::Proceed;
}

// Stricter than the primary check: the cashier session must allow layaways and not be in order
// mode, and the customer must be an identified one.
PrimaryGuard guard_layaway_action(const SaleScreen& screen, bool cart_empty, bool busy,
                                  const PrimaryActionSignals& signals) {
    // Refuses without a message, leaving whatever the running action has shown in place.
    if (busy) return PrimaryGuard::Blocked;
    auto session = screen.ctx.session.cashier().get_untracked();
    if (!session || !session->allows_layaway) {
        say(signals, "Esta caja no permite apartados.");
        return PrimaryGuard::Blocked;
    }
    if (session->is_order_mode()) {
        say(signals, "En modo orden no se pueden crear apartados.");
        return PrimaryGuard::Blocked;
    }
    if (cart_empty) {
        say(signals, "Agrega productos al carrito para apartar.");
        return PrimaryGuard::Blocked;
    }
    auto tab = screen.ctx.tabs.active_tab_untracked();
    // Only a wholly absent customer raises the timed alert; the final consumer case below writes a
    // plain message that has no timer.
    if (!tab || !tab->customer) {
        trigger_customer_required_alert(
            signals, "Selecciona un cliente identificado para apartar (no Consumidor Final).");
        return PrimaryGuard::Blocked;
    }
    // Final consumer is recognised either by a missing id or by its label in any letter case, so
    // "Consumidor Final" with an id is refused too.
    if (!tab->customer->id || core::ascii::lower(tab->customer->label) == "consumidor final") {
        say(signals, "No se puede apartar para Consumidor Final. Seleccione un cliente identificado.");
        return PrimaryGuard::Blocked;
    }
    clear_alert(signals);
    return PrimaryGuard::Proceed;
}

// The job takes the work as its argument, so one Background can run the alert timer, the
// publishing and the layaway alike.
Background background_runs() {
    return toolkit::async::jobs([](toolkit::Fn<toolkit::async::Task<void>()> work) { return work(); });
}

namespace {
toolkit::async::Task<void> clear_alert_later(PrimaryActionSignals signals, std::uint32_t generation,
                                             std::string message) {
    co_await toolkit::async::sleep(3000ms);
    // With two alerts in quick succession the first timer holds generation 1 while the signal is
    // already 2, so it leaves and the second alert keeps its full three seconds.
    if (signals.alert_generation.get_untracked() != generation) co_return;  // raised again meanwhile
    signals.customer_required_alert.set(false);
    // Clears only its own text: a message written by another action during the wait must survive.
    if (signals.message.get_untracked() == message) signals.message.set(std::nullopt);
}

toolkit::async::Task<void> publish_order(SaleScreen screen, PrimaryActionSignals signals,
                                         toolkit::Fn<void(const OrderOutcomeView&)> on_done) {
    auto publishing = screen.services->publish_order();
    auto result = co_await std::move(publishing);
    // Lowered before the result is examined, so success and failure both free the primary button.
    signals.processing.set(false);
    if (!result) {
        log(fmt::format("publish-err {}", core::error::pos_user_error_message(result.error())));
        say(signals, primary_action_error(result.error()));
        co_return;
    }
    log(fmt::format("publish-ok {}", result->order_number));
    say(signals,
        fmt::format("Orden {} publicada ({})", result->order_number, format_cop_columbia(result->total)));
    // Called only after a successful publish, and only if the caller supplied a callback.
    if (on_done) on_done(*result);
}
}  // namespace

void trigger_customer_required_alert(const PrimaryActionSignals& signals, std::string message) {
    // The new number makes timers of earlier alerts stale. It is captured by this alert's own
    // timer, which acts only while the number is still current.
    const std::uint32_t generation = signals.alert_generation.get_untracked() + 1;
    toolkit::reactive::batch([&] {
        signals.alert_generation.set(generation);
        signals.customer_required_alert.set(true);
        signals.message.set(message);
    });
    // Captures by value, because the timer wakes long after this call has returned.
    signals.background.run(
        [signals, generation, message] { return clear_alert_later(signals, generation, message); });
}

void open_payment_modal(const SaleScreen& screen, const PrimaryActionSignals& signals) {
    log("open-modal");
    // The command returns false when the payment could not be opened; the user is then told that
    // there is no active account.
    if (!application::cart_service::CartCommands(screen.ctx.tabs).open_payment()) {
        log("open-modal-fail");
        say(signals, "No hay cuenta activa; espera a que cargue la caja o recarga la app.");
        return;
    }
    log("open-modal-ok");
}

void run_publish_order(const SaleScreen& screen, const PrimaryActionSignals& signals,
                       toolkit::Fn<void(const OrderOutcomeView&)> on_done) {
    log("publish-order");
    // Raised before the job is handed over, so a press that follows immediately already finds it
    // set. publish_order lowers it again.
    signals.processing.set(true);
    signals.background.run([screen, signals, on_done] { return publish_order(screen, signals, on_done); });
}

namespace {
// The hold is kept until the layaway is answered: the tab stays where it was made.
toolkit::async::Task<void> create_layaway(SaleScreen screen, PrimaryActionSignals signals,
                                          Signal<bool> dialog_open,
                                          Signal<std::optional<std::string>> dialog_error, Uuid customer_id,
                                          std::string label, std::vector<domain::cart::CartLine> lines,
                                          Decimal deposit, Uuid payment_method_id, Uuid tab_id,
                                          std::shared_ptr<state::tabs_state::HoldTabs> hold) {
    (void)hold;
    // The hold parameter lives in the coroutine frame, so it lasts across each co_await below
    // until the task finishes.
    auto creating = screen.services->create_layaway(customer_id, label, lines, deposit, payment_method_id);
    auto created = co_await std::move(creating);
    if (!created) {
        // The dialog stays open and shows the error itself, so the deposit and method can be
        // submitted again.
        signals.processing.set(false);
        dialog_error.set(primary_action_error(created.error()));
        co_return;
    }
    // The layaway exists from here on. The tab is checked out only if an active shift is found,
    // and the success report below does not depend on that step.
    auto finding = screen.services->active_shift();
    auto shift = co_await std::move(finding);
    if (shift && *shift) {
        auto closing = screen.services->checkout_tab(tab_id, (*shift)->id);
        (void)co_await std::move(closing);
    }
    toolkit::reactive::batch([&] {
        signals.processing.set(false);
        dialog_open.set(false);
        signals.message.set(fmt::format("Apartado {} creado · abono {}", created->layaway_number,
                                        format_cop_columbia(deposit)));
    });
}
}  // namespace

void submit_layaway_from_cart(const SaleScreen& screen, Decimal deposit, Uuid payment_method_id,
                              const PrimaryActionSignals& signals, Signal<bool> dialog_open,
                              Signal<std::optional<std::string>> dialog_error) {
    auto tab = screen.ctx.tabs.active_tab_untracked();
    // Repeats the customer check of guard_layaway_action, since the active tab is read afresh when
    // the dialog is submitted. A nil id is refused as well as a missing one.
    if (!tab || !tab->customer || !tab->customer->id || tab->customer->id->is_nil()) {
        dialog_error.set(std::string("Seleccione un cliente identificado para apartar."));
        return;
    }
    // Customer, lines and tab id are copied now, so edits or a tab switch during the request
    // cannot alter the layaway being made.
    Uuid customer_id = *tab->customer->id;
    std::string label = tab->customer->label;
    auto lines = tab->cart.lines;
    const Uuid tab_id = tab->id;
    signals.processing.set(true);
    dialog_error.set(std::nullopt);
    // Shared ownership lets the copied closure and the task refer to one hold, released when the
    // last of them is gone.
    auto hold = std::make_shared<state::tabs_state::HoldTabs>(screen.ctx.tabs, tab_id);
    signals.background.run([screen, signals, dialog_open, dialog_error, customer_id, label, lines, deposit,
                            payment_method_id, tab_id, hold] {
        return create_layaway(screen, signals, dialog_open, dialog_error, customer_id, label, lines, deposit,
                              payment_method_id, tab_id, hold);
    });
}

bool apply_consumidor_final(const SaleScreen& screen, const PrimaryActionSignals& signals) {
    if (!application::cart_service::CartCommands(screen.ctx.tabs).sell_to_final_consumer()) return false;
    toolkit::reactive::batch([&] {
        // Moving the generation on disarms a pending alert timer, which would otherwise wake and
        // act on a state that has been settled here.
        signals.alert_generation.set(signals.alert_generation.get_untracked() + 1);
        signals.customer_required_alert.set(false);
        signals.message.set(std::nullopt);
    });
    return true;
}

std::string active_customer_label(const PosContext& ctx) {
    auto tab = ctx.tabs.active_tab_untracked();
    if (!tab) return "—";
    // A selected customer takes precedence over the tab's own label, even if the customer's label
    // is blank; a blank result becomes the dash. Trimming is used just for that test, so " Ana "
    // is returned with its spaces.
    std::string label = tab->customer ? tab->customer->label : tab->customer_label.value_or("");
    if (core::text::trim(label).empty()) return "—";
    return label;
}

std::string primary_action_error(const PosError& error) {
    return core::error::pos_user_error_message(error);
}

}  // namespace quillmark_ui::ui::pos_actions
