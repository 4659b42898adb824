// The sale screen's actions: the order of the primary and layaway checks, the
// customer-required alert and its timer, publishing an order once, and layaways.
#include "ui/pos_actions/pos_actions.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sale_fixture.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/dom/tags.hpp"

namespace pos_actions_test {

using namespace sale_fixture;
using namespace std::chrono_literals;
using namespace quillmark_ui::ui::pos_actions;
using quillmark_ui::domain::cart::GiftIvaPayer;
using quillmark_ui::domain::layaway::SalesLayaway;
using quillmark_ui::infrastructure::storage::shift_store::ShiftLocal;

namespace {

// Works on the action functions directly instead of pressing buttons: each test opens a tab, calls
// a guard or action, moves the fake loop's time forward and reads the signals the action writes.
class PosActionsTest : public SaleFixture {
protected:
    void SetUp() override {
        SaleFixture::SetUp();
        mount_with_context([] { return toolkit::dom::div(); });
        // The fake backend answers 100 ms of loop time after a call. A test can therefore look at
        // the state between the press and the answer, and each later advance of 100 ms brings that
        // answer in.
        sale_actions->delay = 100ms;
        // Built last because it takes the context by reference from ctx, and needs the fake's
        // settings in place. It sits in an optional so that construction can wait for SetUp.
        screen.emplace(SaleScreen{*ctx, sale_actions});
    }

    // Dereferences totals() unchecked, so every cart a test guards must yield totals. That
    // includes the empty cart, because primary() evaluates this argument before the guard can
    // refuse.
    Decimal total() const { return ctx->tabs.active_cart().totals()->total; }
    // Reads the lines and the total from the active tab at call time, so open_tab has to come
    // first. The busy flag is the caller's to pass; it is not taken from signals here.
    PrimaryGuard primary(bool busy = false) {
        return guard_primary_action(*screen, ctx->tabs.active_cart().lines.empty(), total(), busy, signals);
    }

    std::optional<SaleScreen> screen;
    PrimaryActionSignals signals;
};

// A line with list price 10000 overridden to 0. With a payer it counts as a confirmed gift and a
// $0 total may proceed; with nullopt the same $0 line is refused. The payer, not the total,
// decides.
CartLine gift_line(std::uint8_t n, std::optional<GiftIvaPayer> payer) {
    CartLine l = line(n, "10000", "1");
    l.override_price = dec("0");
    l.gift_iva_payer = payer;
    return l;
}

}  // namespace

TEST_F(PosActionsTest, PrimaryChecksInTheirOrder) {
    CustomerDraft ana{uuid_n(60), "Ana Ruiz", std::nullopt};
    // Each blocked row breaks one condition and meets the others, so its message names the check
    // that refused. A message of nullopt means the guard must clear the earlier text, and alert is
    // true just for the row with no customer.
    struct Case {
        std::vector<CartLine> lines;
        std::optional<CustomerDraft> customer;
        bool busy;
        PrimaryGuard guard;
        std::optional<std::string> message;
        bool alert;
    } cases[] = {
        {{}, ana, false, PrimaryGuard::Blocked, "Agrega productos al carrito.", false},
        {{gift_line(1, GiftIvaPayer::Company)}, ana, false, PrimaryGuard::Proceed, std::nullopt, false},
        {{gift_line(1, std::nullopt)},
         ana,
         false,
         PrimaryGuard::Blocked,
         "Confirma el obsequio en las líneas a $0 antes de cobrar.",
         false},
        {{line(2, "5000", "1")}, ana, true, PrimaryGuard::Blocked, "Procesando, espera…", false},
        {{line(2, "5000", "1")},
         std::nullopt,
         false,
         PrimaryGuard::Blocked,
         "Selecciona un cliente o usa Consumidor final.",
         true},
        {{line(2, "5000", "1")}, ana, false, PrimaryGuard::Proceed, std::nullopt, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Seeded with a text no guard writes, so a Proceed row passes only if the guard really
        // cleared it, and a blocked row only if it wrote its own message.
        signals.message.set(std::string("antes"));
        open_tab(cases[i].lines, cases[i].customer);
        EXPECT_EQ(primary(cases[i].busy), cases[i].guard) << "case " << i;
        EXPECT_EQ(signals.message.get_untracked(), cases[i].message) << "case " << i;
        EXPECT_EQ(signals.customer_required_alert.get_untracked(), cases[i].alert) << "case " << i;
        // The missing-customer row leaves the alert on, and its timer cannot end it because the
        // loop stands still here. Without this reset the next row would start with the alert
        // already raised.
        signals.customer_required_alert.set(false);
    }
    // Looks at the oldest console line, so the empty-cart row must stay first in the table.
    EXPECT_EQ(page->console_lines.front(), "[pos] on_primary: guard-cart-empty");
}

// Timeline: presses at 0 and 2000 ms, checks at 3500 and 5000. The first timer is due at 3000 and
// must change nothing; the second is due at 2000 + 3000 = 5000 and ends both the alert and its
// message.
TEST_F(PosActionsTest, TheAlertLasts3000msAfterTheLastPress) {
    open_tab({line(2, "5000", "1")}, std::nullopt);
    EXPECT_EQ(primary(), PrimaryGuard::Blocked);
    loop->advance(2000ms);
    EXPECT_EQ(primary(), PrimaryGuard::Blocked);  // pressed again
    loop->advance(1500ms);                        // the first timer fires: the newer alert stays
    EXPECT_TRUE(signals.customer_required_alert.get_untracked());
    loop->advance(1500ms);
    EXPECT_FALSE(signals.customer_required_alert.get_untracked());
    EXPECT_FALSE(signals.message.get_untracked());

    // A message changed meanwhile is left alone when the alert goes.
    EXPECT_EQ(primary(), PrimaryGuard::Blocked);
    signals.message.set(std::string("otra cosa"));
    loop->advance(3000ms);
    EXPECT_FALSE(signals.customer_required_alert.get_untracked());
    EXPECT_EQ(signals.message.get_untracked(), "otra cosa");
}

TEST_F(PosActionsTest, LayawayChecksInTheirOrder) {
    auto allowed = cashier();
    allowed.allows_layaway = true;
    auto order_mode = allowed;
    order_mode.register_mode = "ORDER";
    CustomerDraft ana{uuid_n(60), "Ana Ruiz", std::nullopt};
    // The first row is busy and expects "antes" back: a busy layaway is refused silently, unlike
    // the primary action, which reports it. The "CONSUMIDOR Final" row has an id and mixed case,
    // so the name alone is enough to refuse it. A missing session gets the same answer as a
    // register without permission.
    struct Case {
        std::optional<PosCashierIdentity> session;
        std::vector<CartLine> lines;
        std::optional<CustomerDraft> customer;
        bool busy;
        PrimaryGuard guard;
        std::optional<std::string> message;
    } cases[] = {
        {allowed, {line(1, "5000", "1")}, ana, true, PrimaryGuard::Blocked, "antes"},
        {cashier(),
         {line(1, "5000", "1")},
         ana,
         false,
         PrimaryGuard::Blocked,
         "Esta caja no permite apartados."},
        {std::nullopt,
         {line(1, "5000", "1")},
         ana,
         false,
         PrimaryGuard::Blocked,
         "Esta caja no permite apartados."},
        {order_mode,
         {line(1, "5000", "1")},
         ana,
         false,
         PrimaryGuard::Blocked,
         "En modo orden no se pueden crear apartados."},
        {allowed, {}, ana, false, PrimaryGuard::Blocked, "Agrega productos al carrito para apartar."},
        {allowed,
         {line(1, "5000", "1")},
         std::nullopt,
         false,
         PrimaryGuard::Blocked,
         "Selecciona un cliente identificado para apartar (no Consumidor Final)."},
        {allowed,
         {line(1, "5000", "1")},
         CustomerDraft{uuid_n(61), "CONSUMIDOR Final", std::nullopt},
         false,
         PrimaryGuard::Blocked,
         "No se puede apartar para Consumidor Final. Seleccione un cliente identificado."},
        {allowed,
         {line(1, "5000", "1")},
         CustomerDraft::consumidor_final(),
         false,
         PrimaryGuard::Blocked,
         "No se puede apartar para Consumidor Final. Seleccione un cliente identificado."},
        {allowed, {line(1, "5000", "1")}, ana, false, PrimaryGuard::Proceed, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        signals.message.set(std::string("antes"));
        // The session outlives a row, so a row without one has to sign out explicitly or it would
        // inherit the permission of the row before.
        if (cases[i].session)
            ctx->session.sign_in(*cases[i].session);
        else
            ctx->session.sign_out();
        open_tab(cases[i].lines, cases[i].customer);
        EXPECT_EQ(guard_layaway_action(*screen, cases[i].lines.empty(), cases[i].busy, signals),
                  cases[i].guard)
            << "case " << i;
        EXPECT_EQ(signals.message.get_untracked(), cases[i].message) << "case " << i;
    }
}

TEST_F(PosActionsTest, PublishingRunsOnceAndReportsTheOrder) {
    OrderOutcomeView done;
    done.order_number = "OV-0042";
    done.total = dec("35000");
    // Answers are used up in order: the first publish succeeds and the next one fails.
    sale_actions->orders = {done, tl::unexpected(PosError::network("sin red"))};
    open_tab({line(2, "35000", "1")}, CustomerDraft{uuid_n(60), "Ana", std::nullopt});
    std::vector<std::string> finished;
    // Pairs the guard with the action, feeding the live processing signal back as busy. That link
    // is what stops a second press, since the guard then returns Blocked and run_publish_order is
    // not called again.
    auto press = [&] {
        if (primary(signals.processing.get_untracked()) == PrimaryGuard::Proceed)
            run_publish_order(*screen, signals,
                              [&](const OrderOutcomeView& o) { finished.push_back(o.order_number); });
    };
    press();
    EXPECT_TRUE(signals.processing.get_untracked());
    press();  // while it runs
    EXPECT_EQ(signals.message.get_untracked(), "Procesando, espera…");
    loop->advance(100ms);
    EXPECT_EQ(sale_actions->publishes, 1);
    EXPECT_FALSE(signals.processing.get_untracked());
    EXPECT_EQ(signals.message.get_untracked(), "Orden OV-0042 publicada ($35.000)");
    EXPECT_EQ(finished, std::vector<std::string>{"OV-0042"});

    // Processing was released by the first answer and the cart and customer are still there, so
    // this press passes the guard and receives the queued failure. The callback must not run for
    // it, hence finished keeps its single entry.
    press();
    loop->advance(100ms);
    EXPECT_EQ(signals.message.get_untracked(),
              quillmark_ui::core::error::pos_user_error_message(PosError::network("sin red")));
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(PosActionsTest, ALayawayWithoutAnOpenShiftLeavesTheTabOpen) {
    SalesLayaway created;
    created.layaway_number = "AP-12";
    sale_actions->layaway = created;
    // The layaway is created in both passes; an open shift decides only whether the tab is closed
    // afterwards. The success message and the closing of the dialog are the same either way.
    for (bool shift_open : {false, true}) {
        sale_actions->closed.clear();
        ShiftLocal shift{};
        shift.id = uuid_n(101);
        sale_actions->shift = shift_open ? std::optional<ShiftLocal>(shift) : std::nullopt;
        auto open = toolkit::reactive::create_signal(true);
        // Starts with an old error so that the check after submitting shows it is cleared at once,
        // before the answer arrives.
        auto error = toolkit::reactive::create_signal(std::optional<std::string>("antes"));
        open_tab({line(2, "35000", "1")}, CustomerDraft{uuid_n(60), "Ana", std::nullopt});
        submit_layaway_from_cart(*screen, dec("10000"), uuid_n(1), signals, open, error);
        EXPECT_TRUE(signals.processing.get_untracked());
        EXPECT_FALSE(error.get_untracked());
        EXPECT_EQ(ctx->tabs.checkout_tab_id().get_untracked(), uuid_n(100));  // the tabs hold still
        // The tab to close must be the one the layaway was submitted from: closed has to hold 100
        // although 77 is active by then.
        ctx->tabs.activate(uuid_n(77));  // another tab active when the answer comes
        loop->advance(100ms);
        EXPECT_FALSE(signals.processing.get_untracked());
        EXPECT_FALSE(open.get_untracked());
        EXPECT_EQ(signals.message.get_untracked(), "Apartado AP-12 creado · abono $10.000");
        EXPECT_EQ(sale_actions->closed, shift_open ? std::vector<Uuid>{uuid_n(100)} : std::vector<Uuid>{});
        EXPECT_FALSE(ctx->tabs.checkout_tab_id().get_untracked());
        // Back to the sale's tab, because the failing submission after the loop opens none of its
        // own and works on whichever is active.
        ctx->tabs.activate(uuid_n(100));
    }

    // On a refusal by the server the dialog stays open and the text goes to the dialog's error
    // signal, so the cashier can correct and retry.
    sale_actions->layaway = tl::unexpected(PosError::http(400, "Cliente bloqueado"));
    auto open = toolkit::reactive::create_signal(true);
    auto error = toolkit::reactive::create_signal(std::optional<std::string>());
    submit_layaway_from_cart(*screen, dec("10000"), uuid_n(1), signals, open, error);
    loop->advance(100ms);
    EXPECT_TRUE(open.get_untracked());
    EXPECT_EQ(error.get_untracked(),
              quillmark_ui::core::error::pos_user_error_message(PosError::http(400, "Cliente bloqueado")));

    open_tab({line(2, "35000", "1")}, CustomerDraft::consumidor_final());  // no id: refused at once
    submit_layaway_from_cart(*screen, dec("10000"), uuid_n(1), signals, open, error);
    EXPECT_EQ(error.get_untracked(), "Seleccione un cliente identificado para apartar.");
    // Two passes of the loop plus the refused request make 3. The submission without a customer id
    // adds none, as it stops before reaching the backend.
    EXPECT_EQ(sale_actions->deposits.size(), 3u);
}

TEST_F(PosActionsTest, OpeningThePaymentDialogAndTheFinalConsumer) {
    open_payment_modal(*screen, signals);  // no tab yet
    EXPECT_EQ(signals.message.get_untracked(),
              "No hay cuenta activa; espera a que cargue la caja o recarga la app.");
    EXPECT_FALSE(apply_consumidor_final(*screen, signals));
    EXPECT_EQ(active_customer_label(*ctx), "—");

    // No customer is chosen, yet the dialog opens: open_payment_modal needs an active tab and
    // leaves the customer check to the guard.
    open_tab({line(2, "35000", "1")}, std::nullopt);
    open_payment_modal(*screen, signals);
    EXPECT_TRUE(ctx->tabs.active_tab_untracked()->payment_modal_open);
    EXPECT_EQ(parked->calls, std::vector<std::string>{"upsert Cuenta 1"});
    // Checks the stored copy as well as the tab in memory, so the open dialog is part of what is
    // saved for the shift.
    EXPECT_TRUE(parked->stored(uuid_n(101)).at(0).payment_modal_open);

    // Raises the alert directly, and the loop is not advanced afterwards, so it is the customer
    // choice that clears alert and message, not the timer.
    trigger_customer_required_alert(signals, "Selecciona un cliente o usa Consumidor final.");
    EXPECT_TRUE(apply_consumidor_final(*screen, signals));
    EXPECT_FALSE(signals.customer_required_alert.get_untracked());
    EXPECT_FALSE(signals.message.get_untracked());
    EXPECT_EQ(active_customer_label(*ctx), "Consumidor Final");
    // The call list accumulates: the first upsert came from opening the dialog, the second from
    // setting the customer.
    EXPECT_EQ(parked->calls, (std::vector<std::string>{"upsert Cuenta 1", "upsert Cuenta 1"}));
    EXPECT_EQ(parked->stored(uuid_n(101)).at(0).customer_label, "Consumidor Final");
}

}  // namespace pos_actions_test
