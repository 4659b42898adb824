// The payment dialog: the first drafts it proposes, the row rules, the confirmation rules,
// customer credit, and a checkout that cannot run twice.
#include "ui/components/pos/payment_modal.hpp"
#include "ui/components/pos/payment_drafts.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sale_fixture.hpp"
#include "toolkit/async/timers.hpp"

namespace payment_modal_test {

using namespace sale_fixture;
using namespace std::chrono_literals;
using namespace quillmark_ui::ui::components::pos::payment_modal;
using quillmark_ui::application::checkout_service::CheckoutOutcomeView;
using quillmark_ui::domain::credit_balance::AdvanceSummary;
using quillmark_ui::domain::credit_balance::CreditMemoSummary;
using quillmark_ui::domain::payment::PaymentMethodKind;

namespace {

// Builds a customer's credit from at most one advance and one credit memo, a null pointer leaving
// that kind out. With 10000 and 15000 the total available is 25000, so the total always agrees
// with the entries listed.
CustomerCreditBalance balance_of(const Uuid& customer, const char* advance, const char* memo) {
    CustomerCreditBalance b;
    b.customer_id = customer;
    if (advance) {
        AdvanceSummary a;
        a.customer_advance_id = uuid_n(71);
        a.display_number = "ANT-7";
        a.amount_available = dec(advance);
        a.total_amount = dec(advance);
        b.advances.push_back(a);
    }
    if (memo) {
        CreditMemoSummary m;
        m.sales_credit_memo_id = uuid_n(72);
        m.credit_memo_number = "NC-9";
        m.amount_available = dec(memo);
        m.total_amount = dec(memo);
        b.memos.push_back(m);
    }
    Decimal total;
    // Addition is checked and gives a result that may hold no amount. It is unwrapped here without
    // a test, so the amounts passed in must stay far from the type's limit.
    if (advance) total = *(total + dec(advance));
    if (memo) total = *(total + dec(memo));
    b.total_available = total;
    return b;
}

// Tests mount the dialog, sign in, open a tab with a cart and then set the tab's modal flag. From
// there they act through the document and read the result from the tab, where the drafts are kept,
// or from the fake checkout, which counts what was submitted.
class PaymentModalTest : public SaleFixture {
protected:
    // Mounting shows nothing yet: the dialog appears once the active tab's payment flag is set and
    // the document has settled.
    void mount_modal() {
        mount_with_context([] { return PaymentModal(); });
    }
    // Found by its name attribute because its text changes with the amounts, with a gift sale and
    // while a checkout runs. Gives 0 when no such button is there.
    NodeId confirm() const {
        for (NodeId b : doc->find_all(doc->body(), "button"))
            if (doc->attribute(b, "name") == "confirmar-cobro") return b;
        return 0;
    }
    // Matches the start of the text, so a test need not know what follows it, such as an amount.
    // The first match in document order wins.
    NodeId button_starting(std::string_view prefix) const {
        for (NodeId b : doc->find_all(doc->body(), "button"))
            if (doc->text_content(b).starts_with(prefix)) return b;
        return 0;
    }
    // Lists the fields of one name in document order, so the index counts fields rather than rows.
    // A card row has no "recibido" field, so two drafts can come with a single one.
    std::vector<NodeId> inputs(std::string_view name) const {
        std::vector<NodeId> out;
        for (NodeId i : doc->find_all(doc->body(), "input"))
            if (doc->attribute(i, "name") == name) out.push_back(i);
        return out;
    }
    // Replaces the field's whole value in one event and settles, so the drafts can be read right
    // after the call.
    void type(NodeId field, const std::string& value) {
        doc->dispatch(field, "input", {.value = value});
        settle();
    }
    // Returns a copy, so a list saved before an action stays as it was and can be compared with
    // the drafts after it.
    std::vector<PaymentDraft> drafts() const { return ctx->tabs.active_tab_untracked()->payment_drafts; }
};

}  // namespace

// The two readers share the number rules and differ on unreadable text, which is 0 for an amount
// and nothing for a received amount. Ties go to the even digit: 0.125 gives 0.12 and 0.135 gives
// 0.14. Points are thousand groups only if the groups are well formed: "20.000" is 20000, but
// "020.000" starts with a zero and "1234.567" has four leading digits, so there the point is a
// decimal one.
TEST(PaymentModalRules, AmountsAreReadRoundedHalfToEvenAndNeverNegative) {
    struct Case {
        const char* text;
        const char* amount;                   // parse_draft_amount
        std::optional<const char*> received;  // parse_received_amount
    } cases[] = {
        {" 50000 ", "50000", "50000"},
        {"0.125", "0.12", "0.12"},
        {"0.135", "0.14", "0.14"},
        {"-300", "0", "0"},
        {"abc", "0", std::nullopt},
        {"140.5", "140.5", "140.5"},
        {"", "0", std::nullopt},
        // Written as the screen writes amounts: thousand groups.
        {"20.000", "20000", "20000"},
        {" 1.234.567,5 ", "1234567.5", "1234567.5"},
        {"11.900,005", "11900", "11900"},
        // Not thousand groups: read as before.
        {"20.00", "20", "20"},
        {"020.000", "20", "20"},
        {"1234.567", "1234.57", "1234.57"},
        {"1.2345", "1.23", "1.23"},
        // The decimal comma, as cashiers write it.
        {"1,5", "1.5", "1.5"},
        {"20.000,", "0", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_draft_amount(c.text), dec(c.amount)) << c.text;
        auto r = parse_received_amount(c.text);
        EXPECT_EQ(r.has_value(), c.received.has_value()) << c.text;
        if (r && c.received) {
            EXPECT_EQ(*r, dec(*c.received)) << c.text;
        }
    }
}

// The rules are tried in a fixed order and the first that fails gives the reason. The flags after
// the drafts are, as the cases use them: a partial payment is allowed, the sale is a gift and may
// total zero, an invoice term is required, and a term has been chosen. A gift passes without
// payment but still needs its term.
TEST(PaymentModalRules, ConfirmationIsBlockedByTheFirstFailingRule) {
    const char* const huge_amount = "50000000000000000000000000000";  // two do not fit
    // Leaves the method kind at its default, which the rules treat as cash. That is why a missing
    // received amount on such a row blocks the sale, while the card below needs none.
    auto cash = [](const char* amount, std::optional<const char*> received) {
        PaymentDraft d;
        d.amount = dec(amount);
        if (received) d.received_amount = dec(*received);
        return d;
    };
    // 20000 on the card plus 30000 in cash makes exactly the total of 50000, so these cases get
    // past the cover rule and reach the ones on cash received and on the term.
    PaymentDraft card = cash("20000", std::nullopt);
    card.method_kind = PaymentMethodKind::Card;
    struct Case {
        ConfirmInputs in;
        std::optional<std::string> reason;
    } cases[] = {
        {{dec("0"), {}, false, false, false, false}, "El total debe ser mayor a cero."},
        {{dec("0"), {}, false, true, false, false}, std::nullopt},
        {{dec("0"), {}, false, true, true, false}, "Selecciona el término de factura."},
        {{dec("50000"), {}, false, false, false, false}, "Agrega al menos una forma de pago."},
        {{dec("50000"), {cash("0", "0")}, false, false, false, false}, "Indica el monto a cobrar."},
        {{dec("50000"), {cash("45000", "45000")}, false, false, false, false},
         "El pago no cubre el total de la cuenta."},
        {{dec("50000"), {cash("45000", "45000")}, true, false, false, false}, std::nullopt},
        {{dec("50000"), {cash("30000", std::nullopt), card}, false, false, false, false},
         "Indica cuánto recibió en efectivo (debe ser al menos el monto de la fila)."},
        {{dec("50000"), {cash("30000", "20000"), card}, false, false, false, false},
         "Indica cuánto recibió en efectivo (debe ser al menos el monto de la fila)."},
        {{dec("50000"), {cash("30000", "100000"), card}, false, false, true, false},
         "Selecciona el término de factura."},
        {{dec("50000"), {cash("30000", "100000"), card}, false, false, true, true}, std::nullopt},
        // Sums past what an amount holds block the sale with their own text, paid or received.
        {{dec("50000"),
          {cash(huge_amount, huge_amount), cash(huge_amount, huge_amount)},
          false,
          false,
          false,
          false},
         std::string(quillmark_ui::ui::components::pos::payment_drafts::overflow_text)},
        {{dec("50000"), {cash("50000", huge_amount), cash("1", huge_amount)}, false, false, false, false},
         std::string(quillmark_ui::ui::components::pos::payment_drafts::overflow_text)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(confirm_block_reason_inner(cases[i].in), cases[i].reason) << "case " << i;
}

// Covers the helpers that turn a configured method into a draft, without mounting the dialog. A
// credit method is of kind Other, and its label gains "(Crédito)" unless the name already says so.
TEST(PaymentModalRules, DefaultMethodKindAndLabel) {
    auto m = method(11, "Tarjeta crédito cliente", "CXC", "130505", false);
    EXPECT_TRUE(is_credit_method(m));
    EXPECT_EQ(method_kind(m), PaymentMethodKind::Other);
    EXPECT_EQ(method_label(m), "Tarjeta crédito cliente");  // already says "crédito"
    // The leading spaces in the account code are deliberate input: the method must still count as
    // credit.
    auto n = method(12, "Cuenta por cobrar", "CXC", "  1305", true);
    EXPECT_EQ(method_label(n), "Cuenta por cobrar (Crédito)");
    EXPECT_EQ(method_option_text(n), "Cuenta por cobrar · Crédito");
    // The method marked as default is taken even though it comes second. When no method is marked,
    // as in the next check, the one available is used.
    EXPECT_EQ(resolve_default_pos_method({m, n})->pos_payment_method_id, n.pos_payment_method_id);
    EXPECT_EQ(resolve_default_pos_method({m})->pos_payment_method_id, m.pos_payment_method_id);

    // With no methods configured the draft is still cash for the full amount, but carries no
    // method id.
    auto none = default_cash_draft(dec("900"), {});
    EXPECT_EQ(none.method_kind, PaymentMethodKind::Cash);
    EXPECT_FALSE(none.pos_payment_method_id);
    EXPECT_EQ(none.received_amount, dec("900"));
    // A credit method takes no money at the till, so its draft has no received amount, unlike the
    // cash draft above.
    auto credit = default_cash_draft(dec("900"), {n});
    EXPECT_EQ(credit.method_kind, PaymentMethodKind::Other);
    EXPECT_FALSE(credit.received_amount);

    PaymentDraft d = default_cash_draft(dec("10000"), {cash_method()});
    apply_amount(d, dec("15000"));  // above the received amount: it follows
    EXPECT_EQ(d.received_amount, dec("15000"));
    apply_amount(d, dec("5000"));  // below: the higher received amount stays
    EXPECT_EQ(d.received_amount, dec("15000"));
    apply_method(d, card_method());
    EXPECT_FALSE(d.received_amount);
    EXPECT_EQ(d.method_kind, PaymentMethodKind::Card);
}

// The cart is 2 × 25000 = 50000, and opening proposes a single cash draft with the same amount
// received, so an exact payment can be confirmed without typing. The proposal is stored with the
// parked tab straight away.
TEST_F(PaymentModalTest, OpeningProposesOneDraftForTheWholeTotal) {
    mount_modal();
    sign_in(cashier());
    open_tab({line(1, "25000", "2")}, std::nullopt);
    EXPECT_FALSE(shows("Cobro de la cuenta"));

    ctx->tabs.set_payment_modal_open(true);
    settle();
    ASSERT_TRUE(shows("Cobro de la cuenta"));
    ASSERT_EQ(drafts().size(), 1u);
    EXPECT_EQ(drafts()[0].amount, dec("50000"));
    EXPECT_EQ(drafts()[0].received_amount, dec("50000"));
    EXPECT_EQ(drafts()[0].pos_payment_method_id, cash_method().pos_payment_method_id);
    EXPECT_EQ(parked->stored(uuid_n(101)).at(0).payment_drafts, drafts());  // stored as proposed
    EXPECT_EQ(doc->text_content(confirm()), "Confirmar cobro $50.000 · Recibido $50.000 · Cambio $0");
    EXPECT_FALSE(disabled(confirm()));
    EXPECT_TRUE(sale_checkout->balance_asks.empty());  // no customer: no credit asked
}

// Follows one sale through several edits, each starting from the state the last one left, so the
// order of the steps matters. Lowering the first row to 30000 leaves 20000 missing, which the
// added row takes as its amount.
TEST_F(PaymentModalTest, TwoMethodsWithChangeAndARaisedReceivedAmount) {
    mount_modal();
    sign_in(cashier());
    open_tab({line(1, "25000", "2")}, std::nullopt);
    ctx->tabs.set_payment_modal_open(true);
    settle();

    type(inputs("monto").at(0), "30000");
    EXPECT_EQ(drafts()[0].amount, dec("30000"));
    EXPECT_EQ(drafts()[0].received_amount, dec("50000"));  // lowering keeps what was received
    EXPECT_TRUE(shows("Falta$20.000"));

    click(button_starting("+ Agregar otra forma de pago"));
    ASSERT_EQ(drafts().size(), 2u);
    EXPECT_EQ(drafts()[1].amount, dec("20000"));
    auto selects = doc->find_all(doc->body(), "select");
    // The second select belongs to the second row, and its value is the method's id as text.
    // Changing to a card must also drop the received amount and bring up the reference field.
    doc->dispatch(selects.at(1), "change", {.value = card_method().pos_payment_method_id.to_string()});
    settle();
    EXPECT_EQ(drafts()[1].method_kind, PaymentMethodKind::Card);
    EXPECT_FALSE(drafts()[1].received_amount);
    EXPECT_EQ(inputs("referencia").size(), 1u);
    EXPECT_EQ(inputs("recibido").size(), 1u);

    type(inputs("monto").at(0), "60000");  // raising above the received amount raises it
    EXPECT_EQ(drafts()[0].received_amount, dec("60000"));
    // The raised received amount has to reach the field on screen as well as the draft, or the
    // cashier would see an old figure.
    EXPECT_EQ(doc->property(inputs("recibido").at(0), "value"),
              std::optional<toolkit::dom::PropValue>("60000"));
    // The rows now pay 60000 + 20000 = 80000 for a total of 50000, which is 30000 over. The
    // confirm button still says Cambio $0, because the cash row received exactly its own amount,
    // 60000.
    EXPECT_TRUE(shows("Vuelto$30.000"));

    // The rows' own change is what the sale records; the overpaid card leaves none.
    EXPECT_EQ(doc->text_content(confirm()), "Confirmar cobro $50.000 · Recibido $80.000 · Cambio $0");

    type(inputs("recibido").at(0), "no sé");  // unreadable: the row stays, its error shows, blocked
    EXPECT_EQ(drafts()[0].received_amount, dec("60000"));
    EXPECT_TRUE(shows("Monto inválido. Usa solo números (ejemplo: 140000)."));
    EXPECT_TRUE(shows("Corrige el monto marcado para continuar."));
    EXPECT_TRUE(disabled(confirm()));
    type(inputs("recibido").at(0), "");  // blank: no received amount
    EXPECT_FALSE(drafts()[0].received_amount);
    EXPECT_FALSE(shows("Monto inválido. Usa solo números (ejemplo: 140000)."));
    EXPECT_TRUE(shows("Indica cuánto recibió en efectivo (debe ser al menos el monto de la fila)."));
    EXPECT_TRUE(disabled(confirm()));
}

// The text has two decimal commas and cannot be read. The draft keeps its old amount instead of
// falling to 0 as parse_draft_amount would give, and confirming stays blocked until the field is
// readable again.
TEST_F(PaymentModalTest, AnUnreadableAmountShowsItsErrorAndChangesNothing) {
    mount_modal();
    sign_in(cashier());
    open_tab({line(1, "25000", "2")}, std::nullopt);
    ctx->tabs.set_payment_modal_open(true);
    settle();
    auto before = drafts();
    type(inputs("monto").at(0), "50.000,5,5");
    EXPECT_EQ(drafts(), before);
    EXPECT_TRUE(shows("Monto inválido. Usa solo números (ejemplo: 140000)."));
    EXPECT_TRUE(disabled(confirm()));
    type(inputs("monto").at(0), "50.000");
    EXPECT_FALSE(shows("Monto inválido. Usa solo números (ejemplo: 140000)."));
    EXPECT_EQ(drafts()[0].amount, dec("50000"));
    EXPECT_FALSE(disabled(confirm()));
}

// Large figures need a second confirmation: change above 1000000, or more than 10000000 in one
// row. Both limits themselves pass. Received 1050001 for 50000 gives change 1000001 and is asked
// about, while 1050000 gives exactly 1000000 and is sent at once.
TEST_F(PaymentModalTest, AnAmountNoCashierIsHandedIsConfirmedFirst) {
    struct Case {
        const char* name;
        const char* amount;    // typed into "Monto"
        const char* received;  // then into "Recibido del cliente"
        const char* asked;     // the confirmation's amount and change; nullptr: sent at once
    } cases[] = {
        {"a scan typed into the amount", "20007702090000030", nullptr,
         "Monto: $20.007.702.090.000.030\nCambio: $0"},
        {"a change above a million", "50.000", "1.050.001", "Monto: $50.000\nCambio: $1.000.001"},
        {"a change of exactly a million", "50.000", "1.050.000", nullptr},
        {"ten million in one row", "10.000.000", nullptr, nullptr},
        {"above ten million in one row", "10.000.001", nullptr, "Monto: $10.000.001\nCambio: $0"},
    };
    for (const auto& c : cases) {
        SetUp();
        sale_checkout->answers.push_back(CheckoutOutcomeView{});
        sale_checkout->answers.push_back(CheckoutOutcomeView{});
        mount_modal();
        sign_in(cashier());
        open_tab({line(1, "25000", "2")}, std::nullopt);
        ctx->tabs.set_payment_modal_open(true);
        settle();
        const int before = sale_checkout->submits;
        // Typing the amount also lifts the received amount when it is higher, so the long scanned
        // number asks with a change of 0 and is caught by the row limit.
        type(inputs("monto").at(0), c.amount);
        if (c.received) type(inputs("recibido").at(0), c.received);
        click(confirm());
        if (!c.asked) {
            EXPECT_FALSE(shows("¿El monto es correcto?")) << c.name;
            EXPECT_EQ(sale_checkout->submits, before + 1) << c.name;
            // Gives the checkout's answer and the 300 ms busy time room to finish before the
            // fixture is taken down.
            loop->advance(400ms);
            TearDown();
            continue;
        }
        EXPECT_TRUE(shows("¿El monto es correcto?")) << c.name;
        EXPECT_TRUE(shows(c.asked)) << c.name;
        EXPECT_EQ(sale_checkout->submits, before) << c.name;
        click(button_starting("Corregir"));  // back to the dialog, nothing sent
        EXPECT_FALSE(shows("¿El monto es correcto?")) << c.name;
        EXPECT_EQ(sale_checkout->submits, before) << c.name;
        // Going back does not count as consent: confirming again must bring up the same question,
        // and only its own button sends the sale.
        click(confirm());
        click(button_starting("Registrar "));
        EXPECT_EQ(sale_checkout->submits, before + 1) << c.name;
        loop->advance(400ms);
        TearDown();
    }
}

// 45000 of 50000 leaves 5000 open. With the permission that is a notice and the button works;
// without it the same gap is a reason to block. The text and the button are checked together so
// they cannot disagree.
TEST_F(PaymentModalTest, PartialPaymentIsAllowedOnlyWithThePermission) {
    for (bool allowed : {true, false}) {
        SetUp();
        mount_modal();
        auto c = cashier();
        c.allows_partial_payments = allowed;
        sign_in(c);
        open_tab({line(1, "25000", "2")}, std::nullopt);
        ctx->tabs.set_payment_modal_open(true);
        settle();
        type(inputs("monto").at(0), "45000");
        EXPECT_EQ(shows("Quedan $5.000 por cobrar."), allowed);
        EXPECT_EQ(shows("El pago no cubre el total de la cuenta."), !allowed);
        EXPECT_EQ(disabled(confirm()), !allowed);
        TearDown();
    }
}

// Checks three guards on one checkout: a second press is ignored, the dialog closes on success
// without waiting, and the button stays busy for a while after that, even when the dialog is
// opened again.
TEST_F(PaymentModalTest, ConfirmRunsOnceClosesAtOnceAndStaysBusyFor300ms) {
    sale_checkout->answers.push_back(CheckoutOutcomeView{});
    mount_modal();
    sign_in(cashier());
    open_tab({line(1, "25000", "2")}, std::nullopt);
    ctx->tabs.set_payment_modal_open(true);
    settle();

    click(confirm());
    EXPECT_EQ(doc->text_content(confirm()), "Procesando…");
    EXPECT_TRUE(disabled(confirm()));
    // Dispatched straight to the button while it is disabled, so the test also covers a click that
    // arrives regardless. The count of submits must stay at 1.
    doc->dispatch(confirm(), "click");  // a second press while it runs
    loop->advance(100ms);
    EXPECT_EQ(sale_checkout->submits, 1);
    EXPECT_FALSE(shows("Cobro de la cuenta"));  // closed at once

    ctx->tabs.set_payment_modal_open(true);  // reopened within the 300 ms: still busy
    settle();
    EXPECT_EQ(doc->text_content(confirm()), "Procesando…");
    // By now 400 ms have passed since the press, enough for both the answer and the 300 ms of busy
    // time, so the normal label is back.
    loop->advance(300ms);
    EXPECT_EQ(doc->text_content(confirm()), "Confirmar cobro $50.000 · Recibido $50.000 · Cambio $0");
}

// After a failure the dialog stays open with the same drafts, ready for another try. The button is
// already enabled at 100 ms, so the 300 ms of busy time seen after a success does not apply here.
TEST_F(PaymentModalTest, AFailedCheckoutShowsItsMessageAndKeepsTheDrafts) {
    sale_checkout->answers.push_back(tl::unexpected(PosError::message("No hay turno abierto.")));
    mount_modal();
    sign_in(cashier());
    open_tab({line(1, "25000", "2")}, std::nullopt);
    ctx->tabs.set_payment_modal_open(true);
    settle();
    auto before = drafts();
    click(confirm());
    loop->advance(100ms);
    EXPECT_TRUE(shows(friendly_error(PosError::message("No hay turno abierto."))));
    EXPECT_TRUE(shows("Cobro de la cuenta"));
    EXPECT_EQ(drafts(), before);
    EXPECT_FALSE(disabled(confirm()));
}

// The credit is spent before other money: 10000 from the advance and 15000 from the memo cover
// 25000 of the 50000, and a default cash draft takes the remaining 25000. Each credit gets its own
// draft, so it can point to the document it draws on.
TEST_F(PaymentModalTest, UsableCreditBecomesCreditDraftsAndARemainder) {
    CustomerDraft ana{uuid_n(60), "Ana Ruiz", std::string("1020")};
    // The fake looks balances up by the customer's id as text. A customer without an entry here
    // ends up with no credit.
    sale_checkout->balances.emplace(ana.id->to_string(), balance_of(*ana.id, "10000", "15000"));
    mount_modal();
    sign_in(cashier());
    open_tab({line(1, "25000", "2")}, ana);
    ctx->tabs.set_payment_modal_open(true);
    settle();
    EXPECT_TRUE(drafts().empty());  // waits for the credit
    // The balance arrives after a delay. Until then no draft is proposed, as one for the full
    // total would have to be replaced once the credit is known.
    loop->advance(50ms);
    ASSERT_EQ(drafts().size(), 3u);
    EXPECT_EQ(drafts()[0].method_kind, PaymentMethodKind::CustomerAdvance);
    EXPECT_EQ(drafts()[0].method_label, "Saldo a favor (Anticipo ANT-7)");
    EXPECT_EQ(drafts()[0].amount, dec("10000"));
    EXPECT_EQ(drafts()[1].method_kind, PaymentMethodKind::CreditMemo);
    EXPECT_EQ(drafts()[1].credit_memo_id, uuid_n(72));
    EXPECT_EQ(drafts()[2].amount, dec("25000"));
    EXPECT_EQ(drafts()[2].received_amount, dec("25000"));
    EXPECT_TRUE(shows("En esta venta se aplicará $25.000 de saldo a favor."));
    EXPECT_TRUE(shows("Faltarán $25.000 en otra forma de pago."));

    // The customer leaves the tab: the credit drafts go, the remainder stays.
    ctx->tabs.set_active_customer(std::nullopt);
    settle();
    ASSERT_EQ(drafts().size(), 1u);
    EXPECT_EQ(drafts()[0].method_kind, PaymentMethodKind::Cash);
}

// Ana's balance is still on its way when Luis takes her place, so two requests are out. Her 10000
// must not become a draft on his sale, and he gets the plain default draft instead.
TEST_F(PaymentModalTest, ALateBalanceOfAnEarlierCustomerIsDropped) {
    CustomerDraft ana{uuid_n(60), "Ana Ruiz", std::nullopt};
    CustomerDraft luis{uuid_n(61), "Luis Mora", std::nullopt};
    sale_checkout->balances.emplace(ana.id->to_string(), balance_of(*ana.id, "10000", nullptr));
    mount_modal();
    sign_in(cashier());
    open_tab({line(1, "25000", "2")}, ana);
    ctx->tabs.set_payment_modal_open(true);
    settle();
    // Long enough for the request to be sent but too short for its answer, so the change of
    // customer falls between the two.
    loop->advance(20ms);
    ctx->tabs.set_active_customer(luis);  // before Ana's answer lands
    settle();
    loop->advance(100ms);
    ASSERT_EQ(sale_checkout->balance_asks.size(), 2u);
    ASSERT_EQ(drafts().size(), 1u);  // Luis has no credit: one default draft
    EXPECT_EQ(drafts()[0].method_kind, PaymentMethodKind::Cash);
    EXPECT_FALSE(shows("saldo a favor"));
}

// An override price of 0 brings the total to zero, so no draft is proposed and the button has its
// own text. Configured invoice terms still have to be met, which the end of the test shows by
// clearing the choice.
TEST_F(PaymentModalTest, AGiftSaleNeedsNoPaymentButStillATerm) {
    auto c = cashier();
    // The first term shows its name and description joined by a dash. The second has an empty name
    // and must show the description alone, without a leading dash.
    c.invoice_terms = {{uuid_n(80), "Contado", "Pago inmediato", false}, {uuid_n(81), "", "30 días", false}};
    mount_modal();
    sign_in(c);
    auto gift = line(1, "25000", "1");
    gift.override_price = dec("0");
    gift.gift_iva_payer = quillmark_ui::domain::cart::GiftIvaPayer::Company;
    open_tab({gift}, std::nullopt);
    ctx->tabs.set_payment_modal_open(true);
    settle();
    EXPECT_TRUE(drafts().empty());
    EXPECT_TRUE(shows("Venta de obsequio ($0)"));
    EXPECT_EQ(doc->text_content(confirm()), "Confirmar obsequio ($0)");
    // The first term was chosen on opening and stored on the tab.
    EXPECT_EQ(ctx->tabs.active_tab_untracked()->cart.selected_invoice_term_id, uuid_n(80));
    EXPECT_FALSE(disabled(confirm()));
    EXPECT_TRUE(shows("Contado — Pago inmediato"));
    EXPECT_TRUE(shows("30 días"));

    // The term's select is the last one in the document. An empty value means no term, which must
    // clear the stored choice and block the sale.
    auto term = doc->find_all(doc->body(), "select").back();
    doc->dispatch(term, "change", {.value = ""});
    settle();
    EXPECT_FALSE(ctx->tabs.active_tab_untracked()->cart.selected_invoice_term_id);
    EXPECT_TRUE(shows("Selecciona el término de factura."));
    EXPECT_TRUE(disabled(confirm()));
}

// The first answer is a failure and the second a success, so the same button is tried in both
// outcomes. The deferred mark is set on the tab while the request runs and must be gone after the
// failure, or a later normal payment would start out as deferred.
TEST_F(PaymentModalTest, FinishingWithoutPaymentDefersTheCheckoutOnlyWhileItRuns) {
    sale_checkout->answers.push_back(tl::unexpected(PosError::network("sin red")));
    sale_checkout->answers.push_back(CheckoutOutcomeView{});
    auto c = cashier();
    c.allows_credit_payments = true;
    mount_modal();
    sign_in(c);
    open_tab({line(1, "25000", "2")}, std::nullopt);
    ctx->tabs.set_payment_modal_open(true);
    settle();

    click(button_starting("Finalizar sin pago"));
    // Choosing to finish without payment drops the proposed draft at once, before the answer
    // arrives.
    EXPECT_TRUE(drafts().empty());
    EXPECT_TRUE(ctx->tabs.active_tab_untracked()->checkout_deferred);
    loop->advance(100ms);
    EXPECT_FALSE(ctx->tabs.active_tab_untracked()->checkout_deferred);
    EXPECT_TRUE(shows("Cobro de la cuenta"));
    EXPECT_TRUE(shows(friendly_error(PosError::network("sin red"))));

    click(button_starting("Finalizar sin pago"));
    loop->advance(100ms);
    // Two submits show that the failed attempt did not lock the button against the retry.
    EXPECT_EQ(sale_checkout->submits, 2);
    EXPECT_FALSE(shows("Cobro de la cuenta"));
}

// The drafts live on the tab, not in the dialog, so closing loses nothing. On reopening, a tab
// that already has drafts is not given a new proposal: the 1000 stays instead of going back to
// 50000.
TEST_F(PaymentModalTest, ClosingKeepsTheDrafts) {
    mount_modal();
    sign_in(cashier());
    open_tab({line(1, "25000", "2")}, std::nullopt);
    ctx->tabs.set_payment_modal_open(true);
    settle();
    type(inputs("monto").at(0), "1000");
    click(button_starting("Volver"));
    EXPECT_FALSE(shows("Cobro de la cuenta"));
    EXPECT_FALSE(ctx->tabs.active_tab_untracked()->payment_modal_open);
    ASSERT_EQ(drafts().size(), 1u);
    EXPECT_EQ(drafts()[0].amount, dec("1000"));

    ctx->tabs.set_payment_modal_open(true);  // reopened: the same draft, nothing proposed again
    settle();
    ASSERT_EQ(drafts().size(), 1u);
    // The field on screen must be filled from the stored draft too, not just the model.
    EXPECT_EQ(doc->property(inputs("monto").at(0), "value"), std::optional<toolkit::dom::PropValue>("1000"));
}

}  // namespace payment_modal_test
