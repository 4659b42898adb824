// The checkout: its checks in order, what each server answer stores (command by command),
// the receipt it opens, the JSON kept with a stored sale, and that a sale the server
// accepted is never turned into a failed checkout.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "application/checkout_service.hpp"
#include "application/sync_service.hpp"
#include "application/tabs_service.hpp"
#include "domain/auth.hpp"
#include "services_harness.hpp"

namespace checkout_service_test {

namespace {

using namespace fakes;
using quillmark_ui::application::checkout_service::CheckedSale;
using quillmark_ui::application::checkout_service::CheckoutService;
using quillmark_ui::domain::auth::CostCenterConfig;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::auth::PosInvoiceTermConfig;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::domain::cart::DiscountKind;
using quillmark_ui::domain::cart::GiftIvaPayer;
using quillmark_ui::domain::customer::CustomerDraft;
using quillmark_ui::domain::payment::PaymentDraft;
using quillmark_ui::domain::payment::PaymentMethodKind;
using quillmark_ui::domain::product::CatalogProduct;
using quillmark_ui::infrastructure::storage::parked_store::ParkedSale;
using quillmark_ui::infrastructure::storage::sale_store::OfflineSaleStatus;
using quillmark_ui::infrastructure::storage::shift_store::ShiftStore;
using quillmark_ui::state::session_state::AuthStatus;

// The prices go in as text, so their scale is part of the fixture: "7.50" is later expected in the
// stored JSON with its trailing zero. The same n gives the same id, SKU and name.
CatalogProduct product(std::uint8_t n, const char* price, const char* iva = "19") {
    CatalogProduct p;
    p.id = uuid_n(n);
    p.sku = "SKU-" + std::to_string(n);
    p.name = "Producto " + std::to_string(n);
    p.category = "General";
    p.unit_price = dec(price);
    p.iva_percent = dec(iva);
    p.allow_sell_without_stock = true;
    return p;
}

CartLine line(CatalogProduct p, const char* qty) {
    CartLine l;
    l.product = std::move(p);
    l.quantity = dec(qty);
    return l;
}

// Leaving out received keeps received_amount empty. For a card that is normal; for cash the
// validation treats it as not enough money received.
PaymentDraft draft(std::uint8_t n, PaymentMethodKind kind, const char* amount,
                   std::optional<const char*> received = std::nullopt) {
    PaymentDraft d;
    d.id = uuid_n(n);
    d.method_kind = kind;
    d.amount = dec(amount);
    if (received) d.received_amount = dec(*received);
    return d;
}

// Only the read of the active shift fails here. The checkout must report that differently from a
// successful read that finds no shift, so the cashier is told to reopen the shift and not simply
// that none is open.
class FailingShiftStore final : public ShiftStore {
public:
    Task<Result<void>> save(ShiftLocal) override { co_return Result<void>{}; }
    Task<Result<std::optional<ShiftLocal>>> get_active() override {
        co_return tl::unexpected(PosError::local_db("disco lleno"));
    }
    Task<Result<void>> close(Uuid) override { co_return Result<void>{}; }
};

class CheckoutTest : public ServicesHarness {
protected:
    // Besides the call by the test framework, several tests call this inside their loops, paired
    // with TearDown, so that requests, store commands and tabs of one case do not count in the
    // next. The base runs first because the sign-in writes to the session held in env.
    void SetUp() override {
        ServicesHarness::SetUp();
        sign_in_marta();
    }
    void sign_in_marta() {
        PosCashierIdentity who;
        who.user_id = uuid_n(80);
        who.display_name = "Marta";
        who.register_id = uuid_n(81);
        env.ctx.session.sign_in(who);
    }

    // tab: an active tab of 60,000 for the customer "Ana", paid in cash unless told.
    ParkedSale make_tab() {
        // The total to pay is 2 x 30000 = 60000: the 19 percent IVA is already inside the unit
        // price and is not added on top. The payment cases below are built around that figure.
        ParkedSale tab;
        tab.id = uuid_n(100);
        tab.shift_id = uuid_n(200);
        tab.label = "Cuenta 1";
        tab.cart.lines.push_back(line(product(60, "30000"), "2"));
        tab.customer = CustomerDraft{uuid_n(9), "Ana", std::nullopt};
        tab.customer_label = "Ana";
        return tab;
    }
    // Puts the tab both in the parked store and on screen, as a real open tab would be. The
    // checkout later changes both copies, and tests read each of them. The first tab given to
    // show_loaded is the one submit_active_tab charges.
    void activate(const ParkedSale& tab) {
        auto stored = env.parked_store->upsert(tab);
        (void)run(std::move(stored));
        env.ctx.tabs.show_loaded({tab});
    }
    // Edits a copy of the signed-in cashier and signs that copy in again. Someone must be signed
    // in already, since the optional is dereferenced without a check.
    void session(const std::function<void(PosCashierIdentity&)>& edit) {
        auto who = *env.ctx.session.cashier().get_untracked();
        edit(who);
        env.ctx.session.sign_in(std::move(who));
    }
    // Looks at the tabs on screen and not at the parked store; tests that care about the stored
    // row list it separately.
    bool tab_still_open(const Uuid& id) {
        for (const auto& t : env.ctx.tabs.all().get_untracked())
            if (t.id == id) return true;
        return false;
    }
    // The seller and customer differ on purpose from the till's own (Marta, and the customer with
    // id 9), so an assertion can tell whether a value came from the server or from the till.
    // changeAmount is "0" for the same reason: a test with change due expects the till's own sum.
    std::string accepted_body(const char* invoice_number = "FV-1") {
        return R"({"localId":")" + uuid_n(1).to_string() + R"(","salesInvoiceId":")" +
               uuid_n(90).to_string() + R"(","invoiceNumber":")" + invoice_number +
               R"(","total":"60000","changeAmount":"0","status":"Paid","sellerName":"Luis",)"
               R"("customerId":")" +
               uuid_n(91).to_string() + R"(","createdAt":"2025-03-07T10:00:00Z"})";
    }
};

TEST_F(CheckoutTest, ChecksRunInOrderAndNothingIsSentWhenOneFails) {
    // Each case starts from a tab that would pass and breaks it. Where a second fault is left in
    // place, the expected message shows which check comes first.
    struct Case {
        std::string expected;
        std::function<void(ParkedSale&, CheckoutTest&)> edit;
        // With false, the missing shift is a second fault. The cart and customer messages still
        // win, so those two checks must stay ahead of the shift check.
        bool shift_open = true;
    };
    const std::vector<Case> cases = {
        // An empty cart is reported even without an open shift.
        {"La cuenta está vacía.", [](ParkedSale& t, CheckoutTest&) { t.cart.lines.clear(); }, false},
        {"Selecciona un cliente antes de continuar.",
         [](ParkedSale& t, CheckoutTest&) {
             // Both fields have to go, because a label alone is enough to name the customer, as
             // the "label only" case further down shows.
             t.customer.reset();
             t.customer_label.reset();
         },
         false},
        {"Selecciona un cliente antes de continuar.",
         [](ParkedSale& t, CheckoutTest&) {
             // The name is a space and a no-break space, so blank detection has to know more than
             // the ASCII space. The label "Ana" is still set on this tab and does not make up for
             // a blank customer name.
             t.customer = CustomerDraft{std::nullopt, " \u00a0", std::nullopt};
         },
         false},
        {"No se pudo leer el turno local: No se pudo leer la base de datos local (disco lleno).. Cierra y "
         "reabre el "
         "turno.",
         [](ParkedSale&, CheckoutTest& t) { t.env.shift_store = std::make_shared<FailingShiftStore>(); },
         false},
        {"No hay un turno abierto. Abra un turno antes de cobrar.", [](ParkedSale&, CheckoutTest&) {}, false},
        {"Esta caja no tiene habilitado el cobro a crédito.",
         [](ParkedSale& t, CheckoutTest&) { t.checkout_deferred = true; }},
        {"Confirma el obsequio en las líneas a $0 antes de cobrar.",
         [](ParkedSale& t, CheckoutTest&) {
             // The default discount kind is percent, so 100 brings the line to 0. No
             // gift_iva_payer is chosen, which is what leaves the gift unconfirmed; the gift sale
             // in a later test sets one and goes through.
             t.cart.lines[0].discount_value = dec("100");
             t.checkout_deferred = false;
         }},
        {"La suma de los pagos (50000) es menor al total a pagar (60000).",
         [](ParkedSale& t, CheckoutTest&) {
             t.payment_drafts = {draft(1, PaymentMethodKind::Card, "30000"),
                                 draft(2, PaymentMethodKind::Card, "20000")};
         }},
        {"Los montos de pago no pueden ser negativos.",
         [](ParkedSale& t, CheckoutTest&) {
             // The sum is 70000 - 1 + 5 = 70004, enough for 60000, so the shortfall message cannot
             // appear. The cash draft is also short (0 received for 5), which shows that negative
             // amounts are reported before the cash check.
             t.payment_drafts = {draft(1, PaymentMethodKind::Card, "70000"),
                                 draft(2, PaymentMethodKind::Card, "-1"),
                                 draft(3, PaymentMethodKind::Cash, "5", "0")};
         }},
        {"En efectivo, el monto recibido debe ser mayor o igual al monto del pago.",
         [](ParkedSale& t, CheckoutTest&) {
             // 40000 + 20000 covers the total exactly, which leaves the cash shortage, 10000
             // received for 20000, as the one fault.
             t.payment_drafts = {draft(1, PaymentMethodKind::Card, "40000"),
                                 draft(2, PaymentMethodKind::Cash, "20000", "10000")};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        SetUp();
        if (c.shift_open) open_shift();
        auto tab = make_tab();
        c.edit(tab, *this);
        activate(tab);
        auto result = run(CheckoutService::submit_active_tab(env));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().display(), c.expected);
        // A refused check must come before any side effect: no request, no command to the sale
        // store (not even a save), and the tab still there to be corrected.
        EXPECT_TRUE(net.transport->requests.empty());
        EXPECT_TRUE(sales->commands().empty());
        EXPECT_TRUE(tab_still_open(tab.id));
        TearDown();
    }

    // The last round of the loop ended in TearDown, so the environment is built again. No tab is
    // loaded this time, and the checkout has to answer with an error instead of reading a tab that
    // is not there.
    SetUp();
    auto none = run(CheckoutService::submit_active_tab(env));
    EXPECT_EQ(none.error().display(), "No hay una cuenta activa.");
}

TEST_F(CheckoutTest, PaymentValidation) {
    // The validator is called directly, without tab, shift or network. The two flags open separate
    // doors: partial accepts a sum below the total (99.99 of 100), none_required accepts an empty
    // list.
    struct Case {
        std::vector<PaymentDraft> drafts;
        const char* total;
        bool partial;
        bool none_required;
        std::optional<std::string> refusal;
    };
    const std::vector<Case> cases = {
        {{}, "100", false, true, std::nullopt},
        {{}, "100", false, false, "Debe registrar al menos un pago antes de cobrar."},
        {{draft(1, PaymentMethodKind::Card, "99.99")},
         "100",
         false,
         false,
         "La suma de los pagos (99.99) es menor al total a pagar (100)."},
        {{draft(1, PaymentMethodKind::Card, "99.99")}, "100", true, false, std::nullopt},
        {{draft(1, PaymentMethodKind::Cash, "100")},
         "100",
         false,
         false,
         "En efectivo, el monto recibido debe ser mayor o igual al monto del pago."},  // nothing received
        {{draft(1, PaymentMethodKind::Cash, "100", "100")}, "100", false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto r = CheckoutService::validate_payments(c.drafts, dec(c.total), c.partial, c.none_required);
        if (c.refusal) {
            ASSERT_FALSE(r.has_value());
            EXPECT_EQ(r.error().display(), *c.refusal);
        } else {
            EXPECT_TRUE(r.has_value()) << r.error().display();
        }
    }
}

TEST_F(CheckoutTest, AnAcceptedSaleIsStoredSyncedAndItsTabCloses) {
    const auto shift = open_shift();
    auto tab = make_tab();
    // The cashier receives 70000 for a payment of 60000, which gives the change of 10000 expected
    // below.
    tab.payment_drafts = {draft(1, PaymentMethodKind::Cash, "60000", "70000")};
    activate(tab);
    net.transport->reply(201, accepted_body());
    auto result = run(CheckoutService::submit_active_tab(env));
    ASSERT_TRUE(result.has_value()) << result.error().display();

    const auto id = result->local_id.to_string();
    // The order is the protection: the sale is saved and locked before the post goes out, so a
    // stop in between still finds it on disk. mark_synced then stores the server's invoice id,
    // number and seller with the row.
    EXPECT_EQ(sales->commands(),
              (std::vector<std::string>{"save " + id, "lock_one " + id,
                                        "mark_synced " + id + " " + uuid_n(90).to_string() + " FV-1 Luis",
                                        "fail_exhausted", "count_status"}));
    EXPECT_FALSE(result->queued);
    EXPECT_FALSE(result->store_warning.has_value());
    const auto& s = result->snapshot;
    EXPECT_EQ(s.document_number, "FV-1");
    EXPECT_EQ(s.status, "Paid");
    EXPECT_EQ(s.seller_name, "Luis");
    EXPECT_EQ(s.customer_id, uuid_n(91));  // the server's
    EXPECT_EQ(s.received_amount, dec("70000"));
    // 70000 - 60000, worked out from the payment drafts. The server's answer said 0.
    EXPECT_EQ(s.change_amount, dec("10000"));
    // The receipt's document id is the till's local id, not the salesInvoiceId of the answer. That
    // id exists for queued sales too.
    EXPECT_EQ(s.document_id, result->local_id);
    EXPECT_EQ(s.shift_id, shift.id);
    EXPECT_FALSE(s.is_queued);
    EXPECT_TRUE(env.ctx.receipt.snapshot().get_untracked().has_value());
    EXPECT_FALSE(tab_still_open(tab.id));
    EXPECT_EQ(sales->row(shift.id, result->local_id)->status, OfflineSaleStatus::Synced);
}

// Refused: the sale stored before the post is taken out again, and the tab is chargeable.
TEST_F(CheckoutTest, RefusalsAndExpiredSessionsLeaveNothingStoredAndKeepTheTab) {
    struct Case {
        std::uint16_t status;
        std::string body;
        std::string error;
    };
    const std::vector<Case> cases = {
        {401, "", "Código de empresa, usuario o contraseña incorrectos."},
        {422, R"({"message":"Cliente bloqueado"})", "Velmora: Cliente bloqueado"},
        {422, "", "Velmora: El servidor rechazó la venta."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        SetUp();
        const auto shift = open_shift();
        auto tab = make_tab();
        activate(tab);
        net.transport->reply(c.status, c.body);
        auto result = run(CheckoutService::submit_active_tab(env));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().display(), c.error);
        // The status has to survive inside the error and not just the text. The text is the
        // server's own "message" when the body has one, and a general sentence when the body is
        // empty.
        if (c.status == 422) {
            EXPECT_EQ(result.error().status(), 422);
        }
        // Compares two truth values: the session must be expired after a 401 and must not be after
        // a 422, which refuses the sale and not the cashier.
        EXPECT_EQ(env.ctx.session.auth_status().get_untracked() == AuthStatus::Expired, c.status == 401);
        const auto commands = sales->commands();
        ASSERT_FALSE(commands.empty());
        // A failed checkout returns no local id, so it is read from the first logged command:
        // "save " is five characters long and the id follows. The check for an empty list above
        // guards front().
        const auto id = commands.front().substr(5);
        // There is no release_lock in this sequence. Releasing is how a sale goes back to the
        // upload queue, and a sale the server refused must not be uploaded later while its tab can
        // still be charged.
        EXPECT_EQ(commands,
                  (std::vector<std::string>{"save " + id, "lock_one " + id,
                                            "mark_failed " + id + " Rechazada por el servidor al cobrar.",
                                            "delete_sale " + id}));
        EXPECT_FALSE(sales->row(shift.id, *Uuid::parse(id)));
        EXPECT_TRUE(tab_still_open(tab.id));
        // The mark that ties the tab to a stored sale must be gone in memory and in the parked
        // store. A mark left behind would present a cart that can still be charged as already
        // sold.
        EXPECT_EQ(env.ctx.tabs.all().get_untracked().front().checkout_local_id, std::nullopt);
        EXPECT_EQ(run(env.parked_store->list(shift.id))->front().checkout_local_id, std::nullopt);
        // One request means the refused sale did not get the immediate upload that queued sales
        // get.
        EXPECT_EQ(net.transport->requests.size(), 1u);
        TearDown();
    }
}

TEST_F(CheckoutTest, AnyOtherOutcomeQueuesTheSaleAndTriesOneUpload) {
    // What these outcomes share is that none of them is a clear refusal. After a 500, an
    // unreadable 200 or a broken connection the till cannot know whether the server took the sale,
    // so it keeps the sale and reports success to the cashier.
    struct Case {
        const char* name;
        std::function<void(CheckoutTest&)> script;  // the checkout's answer
        std::string upload_error;                   // what the immediate upload records
    };
    // Only the checkout's own answer is scripted. The upload that follows finds no answer, hence
    // the fake's "no answer scripted" text. Without a base URL the upload records the
    // configuration message instead.
    const std::vector<Case> cases = {
        {"server error", [](CheckoutTest& t) { t.net.transport->reply(500, "boom"); },
         "Red: no answer scripted"},
        {"unreadable 200", [](CheckoutTest& t) { t.net.transport->reply(200, "{}"); },
         "Red: no answer scripted"},
        {"no network", [](CheckoutTest& t) { t.net.transport->fail("Failed to fetch"); },
         "Red: no answer scripted"},
        {"no base URL", [](CheckoutTest& t) { t.net.base = ""; },
         "Configura la URL del BFF para subir ventas."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const auto shift = open_shift();
        auto tab = make_tab();
        activate(tab);
        c.script(*this);
        auto result = run(CheckoutService::submit_active_tab(env));
        ASSERT_TRUE(result.has_value()) << result.error().display();
        const auto id = result->local_id.to_string();
        // release_lock has to come before lock_pending, otherwise the upload could not pick the
        // sale up. The failed upload is recorded by bump_attempts together with its error, and the
        // sale ends as Pending, ready for another try.
        EXPECT_EQ(sales->commands(),
                  (std::vector<std::string>{"save " + id, "lock_one " + id, "release_lock " + id,
                                            "fail_exhausted", "count_status", "lock_pending 1",
                                            "bump_attempts " + id + " " + c.upload_error, "fail_exhausted",
                                            "count_status"}));
        EXPECT_TRUE(result->queued);
        EXPECT_EQ(result->snapshot.status, "Queued");
        // Without an accepted answer there is no invoice number, and the seller falls back to the
        // signed-in cashier.
        EXPECT_EQ(result->snapshot.document_number, std::nullopt);
        EXPECT_EQ(result->snapshot.seller_name, "Marta");
        EXPECT_TRUE(result->snapshot.is_queued);
        EXPECT_EQ(result->snapshot.change_amount, dec("0"));  // a whole-total cash draft
        EXPECT_FALSE(tab_still_open(tab.id));
        EXPECT_EQ(sales->row(shift.id, result->local_id)->status, OfflineSaleStatus::Pending);
        TearDown();
    }
}

TEST_F(CheckoutTest, ATimeLimitReachedQueuesTheSale) {
    open_shift();
    activate(make_tab());
    // Holding the transport leaves the post unanswered, so the checkout can only go on through its
    // timer. The single timer started so far proves that the limit is 60000 and belongs to this
    // post.
    net.transport->hold = true;
    auto running = quillmark_ui::infrastructure::task::start(CheckoutService::submit_active_tab(env));
    ASSERT_FALSE(running.is_set());
    ASSERT_EQ(net.timer->started, (std::vector<std::uint32_t>{60000}));
    // The hold is lifted before the timer fires. Firing it makes the checkout queue the sale and
    // start the immediate upload at once; if that request were held too, the task would not finish
    // here.
    net.transport->hold = false;
    net.timer->fire_all();
    ASSERT_TRUE(running.is_set());
    auto result = running.await_resume();
    ASSERT_TRUE(result.has_value()) << result.error().display();
    EXPECT_TRUE(result->queued);
    const auto id = result->local_id.to_string();
    const auto commands = sales->commands();
    // Guards the begin() + 3 below, which would run past the end of a shorter list. What the
    // upload does afterwards is left out of the comparison.
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 3),
              (std::vector<std::string>{"save " + id, "lock_one " + id, "release_lock " + id}));
}

TEST_F(CheckoutTest, AQueuedSaleLeavesItsTabBeforeTheImmediateUploadIsAnswered) {
    // That upload may hang for its whole time limit; a stop of the program meanwhile must
    // not leave the sold cart parked, to be charged a second time after the restart.
    const auto shift = open_shift();
    auto tab = make_tab();
    activate(tab);
    // The hold stays on for the whole test, so both requests, the checkout's post and then the
    // upload, wait until finish is called for each.
    net.transport->hold = true;
    auto running = quillmark_ui::infrastructure::task::start(CheckoutService::submit_active_tab(env));
    fakes::http::TransportAnswer refused;
    refused.status = 503;
    net.transport->finish(refused);
    ASSERT_EQ(net.transport->requests.size(), 2u);  // the upload, unanswered
    ASSERT_FALSE(running.is_set());
    // The tab must be gone from the screen and from the parked store while the upload is still
    // out, and the receipt already open. The cashier does not wait for the upload, and its outcome
    // cannot bring the cart back.
    EXPECT_FALSE(tab_still_open(tab.id));
    auto parked = run(env.parked_store->list(shift.id));
    ASSERT_TRUE(parked.has_value());
    for (const auto& t : *parked) EXPECT_NE(t.id, tab.id);
    EXPECT_TRUE(env.ctx.receipt.snapshot().get_untracked().has_value());

    // A failed upload changes nothing for the cashier: the checkout still ends well, with the sale
    // queued.
    fakes::http::TransportAnswer late;
    late.status = 503;
    net.transport->finish(late);
    ASSERT_TRUE(running.is_set());
    auto result = running.await_resume();
    ASSERT_TRUE(result.has_value()) << result.error().display();
    EXPECT_TRUE(result->queued);
}

// While the post is out, a stop of the program must find the sale stored once and its cart
// marked as sold; the answer closes the sold tab even when another one is active by then.
TEST_F(CheckoutTest, WhileThePostIsOutTheSaleIsStoredHeldAndItsTabMarked) {
    struct Case {
        const char* name;
        std::uint16_t status;
        bool queued;
    };
    for (const Case& c : {Case{"accepted", 201, false}, Case{"server down", 503, true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        const auto shift = open_shift();
        auto sold = make_tab();
        auto other = make_tab();
        other.id = uuid_n(101);
        other.label = "Cuenta 2";
        activate(sold);
        (void)run(env.parked_store->upsert(other));
        // activate showed the sold tab alone. Both are loaded here with the sold one first, which
        // makes it the active tab that gets charged.
        env.ctx.tabs.show_loaded({sold, other});
        net.transport->hold = true;
        auto running = quillmark_ui::infrastructure::task::start(CheckoutService::submit_active_tab(env));
        ASSERT_FALSE(running.is_set());
        EXPECT_EQ(env.ctx.tabs.checkout_tab_id().get_untracked(), sold.id);
        // The task has not finished, so there is no result to take the id from; it is cut out of
        // the logged "save " command.
        const auto id = *Uuid::parse(sales->commands().front().substr(5));
        // Syncing means the row is held for this post, so the upload loop does not take the same
        // sale and send it a second time.
        EXPECT_EQ(sales->row(shift.id, id)->status, OfflineSaleStatus::Syncing);
        const auto parked = run(env.parked_store->list(shift.id));
        ASSERT_TRUE(parked.has_value());
        ASSERT_EQ(parked->size(), 2u);
        // The mark is already written to the parked store while the post is out, and only on the
        // tab being charged. It is what lets a restart recognise the cart as sold.
        EXPECT_EQ(parked->front().checkout_local_id, id);
        EXPECT_EQ(parked->back().checkout_local_id, std::nullopt);

        // From here the active tab is no longer the one being charged. The checkout has to close
        // the tab it started with and not whichever is active when the answer arrives.
        env.ctx.tabs.activate(other.id);  // the cashier looks at Cuenta 2
        fakes::http::TransportAnswer answer;
        answer.status = c.status;
        answer.body = c.status == 201 ? accepted_body() : "caído";
        net.transport->finish(answer);
        // The transport is still on hold, so the upload of the queued sale needs its own answer
        // before the task can finish.
        if (c.queued) net.transport->finish(answer);  // the immediate upload
        ASSERT_TRUE(running.is_set());
        auto result = running.await_resume();
        ASSERT_TRUE(result.has_value()) << result.error().display();
        EXPECT_EQ(result->queued, c.queued);
        EXPECT_FALSE(tab_still_open(sold.id));
        EXPECT_TRUE(tab_still_open(other.id));
        // Closing the sold tab in the background must not move the cashier away from the tab in
        // use, and the checkout marker must be cleared so that another charge can start.
        EXPECT_EQ(env.ctx.tabs.active_id().get_untracked(), other.id);
        EXPECT_EQ(env.ctx.tabs.checkout_tab_id().get_untracked(), std::nullopt);
        TearDown();
    }
}

TEST_F(CheckoutTest, ASaleTheUploadLoopHoldsIsNotPostedByTheCheckout) {
    const auto shift = open_shift();
    activate(make_tab());
    // Without the lock the checkout does not own the row and may not post it. The sale is already
    // saved, so it counts as queued and is left to the upload.
    sales->failing.insert("lock_one");  // as when the loop locked it first
    testing::internal::CaptureStderr();
    auto result = run(CheckoutService::submit_active_tab(env));
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(result.has_value()) << result.error().display();
    EXPECT_TRUE(result->queued);
    EXPECT_EQ(net.transport->requests.size(), 1u);  // the upload loop's own post, not a second one
    const auto id = result->local_id.to_string();
    const auto commands = sales->commands();
    // No release_lock follows the failed lock_one: releasing a row this checkout does not hold
    // would free it under whoever does.
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 3),
              (std::vector<std::string>{"save " + id, "lock_one " + id, "fail_exhausted"}));
}

TEST_F(CheckoutTest, ASoldTabWhoseRowCannotBeDeletedStillLeavesAndNeverComesBack) {
    // Keeps real rows through the in-memory store but refuses to delete them, so the sold tab's
    // row outlives the checkout just as it would on a full disk.
    class NoDelete final : public quillmark_ui::infrastructure::storage::parked_store::ParkedStore {
    public:
        quillmark_ui::infrastructure::storage::parked_store::MemParkedStore mem;
        Task<Result<std::vector<ParkedSale>>> list(Uuid shift_id) override { return mem.list(shift_id); }
        Task<Result<void>> upsert(ParkedSale t) override { return mem.upsert(std::move(t)); }
        Task<Result<void>> remove(Uuid) override {
            co_return tl::unexpected(PosError::local_db("disco lleno"));
        }
    };
    use_parked_store(std::make_shared<NoDelete>());
    sign_in_marta();
    const auto shift = open_shift();
    auto tab = make_tab();
    activate(tab);
    net.transport->reply(201, accepted_body());
    testing::internal::CaptureStderr();
    auto result = run(CheckoutService::submit_active_tab(env));
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(result.has_value()) << result.error().display();
    EXPECT_TRUE(env.ctx.receipt.snapshot().get_untracked().has_value());
    // The tab leaves the screen even though its row could not be removed. Keeping it open would
    // invite charging a sale the server has already accepted.
    EXPECT_FALSE(tab_still_open(tab.id));

    // The restart: the row is still there, marked with a sale the outbox holds.
    ASSERT_TRUE(run(quillmark_ui::application::tabs_service::TabsService::load_for_shift(env, shift.id)));
    EXPECT_FALSE(tab_still_open(tab.id));
}

// A sale the till cannot store is not sent: the shop would hold a sale the shift and the cash
// never see, and the open cart would be charged again. The cashier reads why, by the
// database's own result code.
TEST_F(CheckoutTest, ASaleThatCannotBeStoredIsNotSent) {
    const auto shift = open_shift();
    struct Case {
        const char* error;
        const char* says;
    };
    // The first three errors carry a database code and each gets its own explanation. In 778 the
    // low byte holds the general code: 778 - 3 x 256 = 10, the I/O error group of SQLite. The last
    // error has no code, so its raw text is shown within the message.
    const Case cases[] = {
        {"invoke('pos_save_sale') failed: JsValue(\"error returned from database: (code: 13) database or "
         "disk is "
         "full\")",
         "el disco de la caja está lleno. La venta no se envió al servidor y la cuenta sigue abierta. Libere "
         "espacio"},
        {"error returned from database: (code: 8) attempt to write a readonly database", "solo lectura"},
        {"error returned from database: (code: 778) disk I/O error", "error de lectura o escritura"},
        {"pool timed out while waiting for an open connection",
         "esta caja: No se pudo leer la base de datos local (pool timed out while waiting for an open "
         "connection). La venta no se envió"},
    };
    // All the rounds share one environment. The checks for no request and no receipt therefore
    // also cover the earlier rounds, and each round shows that a refused save does not block the
    // next checkout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        auto tab = make_tab();
        activate(tab);
        sales->failing = {"save"};
        sales->failure_text = c.error;
        auto refused = run(CheckoutService::submit_active_tab(env));
        ASSERT_FALSE(refused.has_value());
        EXPECT_NE(refused.error().display().find("No se pudo guardar la venta en esta caja: "),
                  std::string::npos);
        EXPECT_NE(refused.error().display().find(c.says), std::string::npos) << refused.error().display();
        EXPECT_TRUE(net.transport->requests.empty());
        EXPECT_TRUE(tab_still_open(tab.id));
        // The tab is marked with the sale's id as part of the checkout. When the save fails that
        // id points to nothing, so the tab must end without it.
        EXPECT_FALSE(env.ctx.tabs.active_tab_untracked()->checkout_local_id);
        EXPECT_FALSE(env.ctx.receipt.snapshot().get_untracked().has_value());
    }
}

TEST_F(CheckoutTest, AnAcceptedSaleNeverBecomesAFailedCheckout) {
    const auto shift = open_shift();
    // Stored but not marked: it stays held until the restart queues it again, and the
    // upload's 409 settles it.
    sales->failing = {"mark_synced"};
    auto second = make_tab();
    second.id = uuid_n(101);
    activate(second);
    net.transport->reply(201, accepted_body("FV-2"));
    testing::internal::CaptureStderr();
    auto unmarked = run(CheckoutService::submit_active_tab(env));
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(unmarked.has_value());
    // The failure to mark the row is not passed on to the cashier, neither in the result nor on
    // the receipt: the server has the sale, and the till can put its own row right later.
    EXPECT_FALSE(unmarked->store_warning.has_value());
    EXPECT_FALSE(env.ctx.receipt.snapshot().get_untracked()->store_warning);
    EXPECT_EQ(sales->row(shift.id, unmarked->local_id)->status, OfflineSaleStatus::Syncing);
    (void)run(sales->inner.release_lock(unmarked->local_id));  // what the start-up reset does
    // The upload settles the sale through the same mark_synced command, so the scripted failure
    // has to be lifted first.
    sales->failing.clear();
    // The server answers 409 because it already has this sale. The upload must take that as done
    // and mark the row Synced, not count it as another failed try.
    net.transport->reply(409, "");
    EXPECT_TRUE(run(quillmark_ui::application::sync_service::SyncService::try_flush_one(env)).has_value());
    EXPECT_EQ(sales->row(shift.id, unmarked->local_id)->status, OfflineSaleStatus::Synced);
}

TEST_F(CheckoutTest, TheSaleTakesItsCustomerTermsAndPaymentsFromTabAndSession) {
    const auto shift = open_shift();
    // The second invoice term carries the true flag and is the one expected in the body and on the
    // receipt, although it is not first. The cost center's flag is false, yet as the sole one
    // allowed it is still sent.
    session([](PosCashierIdentity& who) {
        who.allows_credit_payments = true;
        who.invoice_terms = {{uuid_n(30), "Contado", "Pago de contado", false},
                             {uuid_n(31), "Crédito", "Pago a 30 días", true}};
        who.allowed_cost_centers = {{uuid_n(32), std::nullopt, std::nullopt, false}};
    });
    struct Case {
        const char* name;
        std::function<void(ParkedSale&)> edit;
        std::optional<std::string> notes;
        std::optional<Uuid> customer_id;
        std::string payment_method;
        std::string payment_json;  // empty: not compared
        std::string body_has;      // a piece of the online body
    };
    const std::vector<Case> cases = {
        {"label only",
         [](ParkedSale& t) {
             // With just a label there is no customer id to store, so the name is kept in the
             // notes, both in the row and in the posted body.
             t.customer.reset();
             t.customer_label = "Pedro";
         },
         "Cliente: Pedro", std::nullopt, "Cash", "", R"("notes":"Cliente: Pedro")"},
        {"walk-in",
         [](ParkedSale& t) {
             // The generic customer is recognised whatever the letter case. It leaves neither an
             // id nor a note, and the label "Ana" still on the tab is not used in its place.
             t.customer = CustomerDraft{std::nullopt, "consumidor FINAL", std::nullopt};
         },
         std::nullopt, std::nullopt, "Cash", "", R"("invoiceTermId":")" + uuid_n(31).to_string() + "\""},
        {"credit", [](ParkedSale& t) { t.checkout_deferred = true; }, "Cliente: Ana", uuid_n(9), "Cash", "[]",
         R"("payments":[])"},
        {"card without drafts", [](ParkedSale& t) { t.payment_method = PaymentMethodKind::Card; },
         "Cliente: Ana", uuid_n(9), "Card", "", R"("costCenterId":")" + uuid_n(32).to_string() + "\""},
        {"two equal largest",
         [](ParkedSale& t) {
             // With 30000 each there is no single largest payment. The tie goes to the later
             // draft, so the stored method is OnlineTransfer and not Card.
             t.payment_drafts = {draft(1, PaymentMethodKind::Card, "30000"),
                                 draft(2, PaymentMethodKind::OnlineTransfer, "30000")};
         },
         "Cliente: Ana", uuid_n(9), "OnlineTransfer", "",
         R"("registerId":")" + uuid_n(81).to_string() + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tab = make_tab();
        c.edit(tab);
        activate(tab);
        // This loop keeps one environment, so the old requests are dropped to make at(0) this
        // case's checkout post. Each case also needs exactly two answers, one for the post and one
        // for the upload; one left over would answer the next case.
        net.transport->requests.clear();
        net.transport->reply(503, "");
        net.transport->reply(503, "");  // the immediate upload
        auto result = run(CheckoutService::submit_active_tab(env));
        ASSERT_TRUE(result.has_value()) << result.error().display();
        auto row = sales->row(shift.id, result->local_id);
        EXPECT_EQ(row->notes, c.notes);
        EXPECT_EQ(row->customer_id, c.customer_id);
        EXPECT_EQ(row->payment_method, c.payment_method);
        EXPECT_EQ(row->seller_name, "Marta");
        if (!c.payment_json.empty()) {
            EXPECT_EQ(row->payment_json, c.payment_json);
        }
        // The online body is checked by a fragment per case, so each case can pin a different
        // field without repeating the whole JSON.
        EXPECT_NE(net.transport->requests.at(0).body->find(c.body_has), std::string::npos)
            << *net.transport->requests.at(0).body;
        EXPECT_EQ(result->snapshot.notes, "Pago a 30 días");  // the session's default term
    }

    // A cash sale without drafts pays the whole total, received in full.
    auto tab = make_tab();
    activate(tab);
    net.transport->requests.clear();
    net.transport->reply(503, "");
    net.transport->reply(503, "");
    auto cash = run(CheckoutService::submit_active_tab(env));
    ASSERT_EQ(cash->snapshot.payments.size(), 1u);
    EXPECT_EQ(cash->snapshot.payments[0].method_kind, PaymentMethodKind::Cash);
    // The received amount must be filled in as well, because a cash payment with nothing received
    // is refused by the validation.
    EXPECT_EQ(cash->snapshot.payments[0].received_amount, dec("60000"));

    // A confirmed gift needs no payment.
    auto gift = make_tab();
    gift.cart.lines[0].discount_value = dec("100");
    // Choosing who bears the IVA is what confirms the gift. With the line at 100 percent off and
    // the company as payer, nothing is left to collect, so an empty payment list is accepted and
    // no cash payment is made up.
    gift.cart.lines[0].gift_iva_payer = GiftIvaPayer::Company;
    activate(gift);
    net.transport->reply(503, "");
    net.transport->reply(503, "");
    auto given = run(CheckoutService::submit_active_tab(env));
    ASSERT_TRUE(given.has_value()) << given.error().display();
    EXPECT_TRUE(given->snapshot.payments.empty());
}

// Compares the complete text, so key order, null fields and decimal scale are all part of the
// stored format. A change to any of them fails here even if the JSON still means the same.
TEST(StoredSaleJson, KeysInOrderAndDecimalsAtTheirScale) {
    CatalogProduct bread = product(60, "7.50");
    bread.barcode = "770123";
    bread.stock = dec("3.5");
    bread.attributes = {{"talla", "M"}};
    bread.group_ids = {uuid_n(61)};
    CartLine plain = line(bread, "2");
    CartLine cut = line(product(62, "90", "5"), "1");
    // The override replaces the catalog price of 90 before the discount is taken. As the kind is
    // Amount, 1.5 is money and not a percentage: 84.03 - 1.5 = 82.53.
    cut.override_price = dec("84.03");
    cut.discount_value = dec("1.5");
    cut.discount_kind = DiscountKind::Amount;

    // The checked sale is put together by hand, so none of the checkout's checks run; the test
    // covers only the conversion into a stored row.
    CheckedSale sale;
    sale.tab.cart.lines = {plain, cut};
    sale.tab.cart.selected_warehouse_id = uuid_n(70);
    sale.shift.id = uuid_n(200);
    sale.local_id = uuid_n(1);
    sale.created_at = at(1700000000);
    auto cash = draft(2, PaymentMethodKind::Cash, "50", "100.00");
    auto memo = draft(3, PaymentMethodKind::CreditMemo, "47.53");
    memo.credit_memo_id = uuid_n(4);
    memo.method_label = "Saldo a favor";
    sale.drafts = {cash, memo};
    sale.customer = CustomerDraft{uuid_n(9), "Ana", std::nullopt};
    sale.notes = "Cliente: Ana";

    auto stored = CheckoutService::build_new_offline_sale(sale, std::string("Marta"));
    ASSERT_TRUE(stored.has_value());
    const std::string u60 = uuid_n(60).to_string(), u61 = uuid_n(61).to_string(),
                      u62 = uuid_n(62).to_string();
    // Product fields are written in camel case while the line and cart fields use underscores, and
    // unset values appear as null instead of being left out. A reader of stored carts depends on
    // both.
    EXPECT_EQ(
        stored->cart_json,
        R"({"lines":[{"product":{"id":")" + u60 +
            R"(","barcode":"770123","sku":"SKU-60","name":"Producto 60","category":"General",)"
            R"("unitPrice":"7.50","ivaPercent":"19","imageUrl":null,"stock":"3.5","allowSellWithoutStock":true,)"
            R"("attributes":{"talla":"M"},"groupIds":[")" +
            u61 +
            R"("]},"quantity":"2","discount_value":"0","discount_kind":"Percent","override_price":null,)"
            R"("gift_iva_payer":null},{"product":{"id":")" +
            u62 +
            R"(","barcode":null,"sku":"SKU-62","name":"Producto 62","category":"General","unitPrice":"90",)"
            R"("ivaPercent":"5","imageUrl":null,"stock":null,"allowSellWithoutStock":true,"attributes":{},)"
            R"("groupIds":[]},"quantity":"1","discount_value":"1.5","discount_kind":"Amount",)"
            R"("override_price":"84.03","gift_iva_payer":null}],"selected_invoice_term_id":null,)"
            R"("selected_invoice_term_text":null,"selected_warehouse_id":")" +
            uuid_n(70).to_string() + R"(","selected_cost_center_id":null})");
    // Total: 2 x 7.50 + 82.53 = 97.53, rounded to 98. Base: 15 / 1.19 + 82.53 / 1.05 = 12.61 +
    // 78.60 = 91.21, rounded to 91. IVA: 2.39 + 3.93 = 6.32, rounded to 6. The discount of 1.5
    // becomes 2. Each figure is rounded on its own, so base plus IVA gives 97 and not 98.
    EXPECT_EQ(stored->totals_json,
              R"({"subtotal_base":"91","total_iva":"6","total":"98","total_discount":"2"})");
    // creditMemoId is written only for the payment that has one, whereas other unset fields stay
    // as null. The amounts keep their input scale, so "100.00" is not shortened to "100".
    EXPECT_EQ(stored->payment_json,
              R"([{"id":")" + uuid_n(2).to_string() +
                  R"(","posPaymentMethodId":null,"methodKind":"Cash","methodLabel":null,"amount":"50",)"
                  R"("receivedAmount":"100.00","reference":null},{"id":")" +
                  uuid_n(3).to_string() +
                  R"(","posPaymentMethodId":null,"methodKind":"CreditMemo","methodLabel":"Saldo a favor",)"
                  R"("amount":"47.53","receivedAmount":null,"reference":null,"creditMemoId":")" +
                  uuid_n(4).to_string() + R"("}])");
    EXPECT_EQ(stored->payment_method, "Cash");  // the larger payment
    EXPECT_EQ(stored->customer_id, uuid_n(9));
    EXPECT_EQ(stored->notes, "Cliente: Ana");
    EXPECT_EQ(stored->seller_name, "Marta");
    EXPECT_EQ(stored->customer_snapshot_json, std::nullopt);
    EXPECT_EQ(stored->created_at, at(1700000000));
}

}  // namespace

}  // namespace checkout_service_test
