// The add-expense dialog: the fixed order of its checks, the expense with an attachment
// (and its retry that never creates a second expense), the credit box, and refunds with
// their limit, their amount and the order of a correction's steps, and the checks alone.
#include "ui/components/pos/add_expense_modal.hpp"
#include "ui/components/pos/cash_movement_rules.hpp"

#include <gtest/gtest.h>

#include "cash_fixture.hpp"
#include "core/error.hpp"

namespace add_expense_modal_test {

using namespace cash_test;
using namespace quillmark_ui::ui::components::pos::add_expense_modal;
using namespace quillmark_ui::ui::components::pos::cash_movement_rules;
using quillmark_ui::application::cash_movements::AttachmentFile;
using quillmark_ui::application::correction::Correction;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::domain::credit_balance::AdvanceSummary;
using quillmark_ui::domain::expense::PosSupplier;
using toolkit::reactive::create_signal;
using toolkit::reactive::Signal;

namespace {

const Uuid account_id = uuid("e0000000-0000-4000-8000-000000000001");
const Uuid customer_id = uuid("c1000000-0000-4000-8000-000000000001");
// The customer and supplier ids are shared by the party, the credit and the refund builders, so a
// chosen party matches the records scripted for it.
const Uuid supplier_id = uuid("d0000000-0000-4000-8000-000000000001");

// The tests pass type 0 for a customer and 1 for a supplier. The difference matters: the credit
// box and the refund check accept the first and turn away the second.
PosSupplier party(const Uuid& id, const char* name, int type) {
    PosSupplier s;
    s.id = id;
    s.name = name;
    s.partner_type = type;
    return s;
}

// A single advance holds the whole total, so the sum of the advances agrees with total_available.
CustomerCreditBalance balance(const char* total) {
    CustomerCreditBalance b;
    b.customer_id = customer_id;
    b.total_available = dec(total);
    AdvanceSummary a;
    a.customer_advance_id = uuid("a0000000-0000-4000-8000-000000000001");
    a.display_number = "AN-1";
    a.reference = "AN-1";
    a.amount_available = dec(total);
    b.advances = {a};
    return b;
}

PosExpense saved_expense() {
    PosExpense e;
    e.expense_voucher_id = uuid("ee000000-0000-4000-8000-000000000001");
    e.amount = dec("15000");
    return e;
}

// A test scripts the fake, mounts the dialog with open_dialog(), fills it through the helpers and
// submits. The members are public because the arrange lambdas reach them through an
// AddExpenseModalTest&, which code in a TEST_F subclass could not do with protected ones.
class AddExpenseModalTest : public CashFixture {
public:
    void open_dialog(std::optional<PosCashierIdentity> who = cashier(),
                     std::optional<CustomerCreditRefund> refund_target = std::nullopt,
                     std::optional<PosExpense> expense_target = std::nullopt) {
        mount(
            [this, refund_target, expense_target] {
                // The signal is made anew inside each mount and replaces the placeholder held by
                // the member. The callbacks capture the local copy, which shares its state with
                // open, so setting open below reaches the dialog.
                open = create_signal(false);
                auto o = open;
                return AddExpenseModal({
                    .is_open = [o] { return o.get(); },
                    .correct_target = [expense_target] { return expense_target; },
                    .correct_refund_target = [refund_target] { return refund_target; },
                    .on_cancel = [o] { o.set(false); },
                    .on_expense_success = [this](PosExpense e) { expense_successes.push_back(e); },
                    .on_refund_success = [this](CustomerCreditRefund r) { refund_successes.push_back(r); },
                    .on_records_changed = [this] { ++records_changed; },
                });
            },
            who);
        // The dialog is mounted closed and opened afterwards, so the tests go through the same
        // change from closed to open that a user causes.
        open.set(true);
        settle();
    }
    // choose_party: through the real selector: its search answers the party, whose row is clicked.
    void choose_party(const PosSupplier& p) {
        // The answer must be in place before the typing, which starts the search. The typed text
        // does not have to match the name, since the fake's results are set directly.
        suppliers->results = {p};
        type(field("Buscar cliente o proveedor…"), "ab");
        click(option_named(p.name));
    }
    void choose_method() {
        type(field("Buscar forma de pago…"), "efe");
        click(option_named("Efectivo — Caja general"));
    }
    // ready_expense: everything an expense needs but what the test sets itself.
    void ready_expense() {
        // The expense account is not chosen here, because the dialog preselects one. The dot in
        // "15.000" separates thousands, so the amount is read as 15000.
        choose_party(party(supplier_id, "Papelería El Punto", 1));
        choose_method();
        type(field("Ej: 15000"), "15.000");
        type(field("Ej: Papelería, reembolso…"), "Resmas");
    }
    // error_text: what the dialog's error box says; empty when it shows none.
    std::string error_text() const {
        // The box is recognised by its background class alone. If that class is renamed in the
        // dialog, this returns an empty text even while an error is on screen.
        for (auto n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "class").value_or("").find("bg-red-50") != std::string::npos)
                return doc->text_content(n);
        return {};
    }
    // busy: the dialog's buttons wait for a save.
    bool busy() const { return disabled(button("Cancelar")); }

    // fresh: a new script for the dialog, with the register's one expense account.
    void fresh() {
        // The whole fake is replaced, so call this before open_dialog() and script the new object
        // after it. The success lists and records_changed are not reset; a test that mounts twice
        // has to clear what it counts again.
        outflows = std::make_shared<fakes::FakeCashOutflows>();
        outflows->shift = std::optional<Uuid>(shift_id);
        outflows->accounts =
            std::vector<PurchaseExpenseAccount>{{account_id, "519530", "Útiles y papelería", true}};
        outflows->credit = balance("0");
        outflows->saved_expense = saved_expense();
    }
    AddExpenseModalTest() { fresh(); }

    // A reference to the fixture's pointer, not a copy of it: after fresh() swaps the object, fake
    // already names the new one. A copy would go on scripting and checking the old one.
    std::shared_ptr<fakes::FakeCashOutflows>& fake = outflows;
    Signal<bool> open{false};
    std::vector<PosExpense> expense_successes;
    std::vector<CustomerCreditRefund> refund_successes;
    int records_changed = 0;
};

// Customer, amount and method are all filled in, so a correction opened with this refund can be
// submitted without choosing anything.
CustomerCreditRefund refund_of(const char* amount) {
    CustomerCreditRefund r;
    r.customer_credit_refund_id = uuid("4e000000-0000-4000-8000-000000000001");
    r.customer_id = customer_id;
    r.customer_name = "Ana Gómez";
    r.amount_paid = dec(amount);
    r.pos_payment_method_id = cash_method;
    r.pos_payment_method_name = "Efectivo";
    return r;
}

}  // namespace

// Each case leaves several things missing and expects the message of the earliest check that
// fails. The cases after the first also leave the amount empty until ready_expense(), which shows
// that an empty amount is not "inválido"; text such as "doce" is.
TEST_F(AddExpenseModalTest, SavingStopsAtTheFirstFailedCheckInOrder) {
    struct Case {
        const char* name;
        std::function<void(AddExpenseModalTest&)> arrange;
        std::optional<PosCashierIdentity> who;
        std::string expected;
    };
    auto no_methods = cashier();
    // Both marks of a cash account are removed, the code beginning with 11 and the flag, so no
    // payment method of this cashier can serve as a source.
    no_methods.allowed_payment_methods.front().account_code = "4135";
    no_methods.allowed_payment_methods.front().account_is_cash_or_bank = false;
    auto no_store = cashier();
    no_store.allowed_warehouse_ids.clear();
    const std::vector<Case> cases = {
        {"amount", [](AddExpenseModalTest& t) { t.type(t.field("Ej: 15000"), "doce"); }, cashier(),
         "Monto inválido. Usa solo números (ejemplo: 140000)."},
        {"no cash account", [](AddExpenseModalTest&) {}, no_methods,
         "Ninguna forma de pago tiene cuenta 11* (caja/banco). Configúrelas en Formas de pago POS."},
        {"no method", [](AddExpenseModalTest&) {}, cashier(), "Seleccione el origen del pago."},
        {"no warehouse", [](AddExpenseModalTest& t) { t.choose_method(); }, no_store,
         "Seleccione la bodega. Configure bodegas en la caja POS."},
        {"no party", [](AddExpenseModalTest& t) { t.choose_method(); }, cashier(),
         "Se requiere cliente o proveedor."},
        {"date",
         [](AddExpenseModalTest& t) {
             // Everything else is valid here, so the date is the one thing left to fail. 30
             // February is well formed but does not exist, so checking the shape of the text would
             // not be enough.
             t.ready_expense();
             auto dates = t.doc->find_all(t.doc->body(), "input");
             for (auto n : dates)
                 if (t.doc->attribute(n, "type") == std::string("date")) t.type(n, "2025-02-30");
         },
         cashier(), "Fecha no válida."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        open_dialog(c.who);
        c.arrange(*this);
        submit();
        EXPECT_EQ(error_text(), c.expected);
        EXPECT_TRUE(fake->created.empty());
        EXPECT_FALSE(busy());
        // The dialog is removed before the next case mounts its own; otherwise the lookups by
        // placeholder and button text could find the old one.
        root.dispose();
    }
}

TEST_F(AddExpenseModalTest, AnExpenseWhoseAttachmentFailedIsNeverCreatedTwice) {
    // The first upload fails and the second succeeds. The expense itself is saved both times it
    // matters, so the test separates a failed attachment from a failed expense.
    fake->uploads = {tl::unexpected(PosError::http(413, "No se pudo subir el adjunto.")), Result<void>{}};
    fake->picked = AttachmentFile{nullptr, "factura.jpg"};
    open_dialog();
    ready_expense();
    auto files = doc->find_all(doc->body(), "input");
    for (auto n : files)
        if (doc->attribute(n, "type") == std::string("file")) doc->dispatch(n, "change");
    settle();
    EXPECT_TRUE(shows("factura.jpg"));

    submit();
    ASSERT_EQ(fake->created.size(), 1u);
    EXPECT_EQ(fake->created[0].amount, dec("15000"));
    EXPECT_EQ(fake->created[0].supplier_id, supplier_id);
    EXPECT_EQ(fake->created[0].expense_account_id, account_id);
    EXPECT_EQ(fake->created[0].payment_source_account_id, cash_account);
    EXPECT_EQ(fake->created[0].warehouse_id, store_one);
    EXPECT_EQ(error_text(), "Gasto guardado, pero el adjunto falló: " +
                                PosError::http(413, "No se pudo subir el adjunto.").display());
    // Success is held back until the attachment is up as well. Until then the owner hears of the
    // saved expense through on_records_changed.
    EXPECT_TRUE(expense_successes.empty());
    EXPECT_FALSE(busy());
    EXPECT_EQ(records_changed, 1);  // the owner's list lacks the saved expense
    // The saved fields are read-only and the button says what the next save does.
    EXPECT_NE(button("Reintentar adjunto"), 0u);
    auto fieldsets = doc->find_all(doc->body(), "fieldset");
    ASSERT_EQ(fieldsets.size(), 2u);
    for (auto f : fieldsets) EXPECT_TRUE(disabled(f));
    // Disabled fieldsets prove nothing about a field that lies outside them, so the test also
    // checks that each of these inputs is inside one.
    for (const char* placeholder : {"Ej: 15000", "Ej: Papelería, reembolso…", "Buscar forma de pago…"}) {
        bool inside = false;
        for (auto f : fieldsets)
            for (auto n : doc->find_all(f, "input"))
                inside = inside || doc->attribute(n, "placeholder") == std::string(placeholder);
        EXPECT_TRUE(inside) << placeholder;
    }
    // The file input must stay outside the disabled fieldsets, or the user could not pick another
    // file before retrying.
    for (auto f : fieldsets)
        for (auto n : doc->find_all(f, "input")) EXPECT_NE(doc->attribute(n, "type"), std::string("file"));

    submit();  // retries the attachment only
    EXPECT_EQ(fake->created.size(), 1u);
    ASSERT_EQ(fake->uploaded_for.size(), 2u);
    // The retry uploads to the voucher id returned by the first save, which is how it can finish
    // without creating anything.
    EXPECT_EQ(fake->uploaded_for[1], saved_expense().expense_voucher_id);
    ASSERT_EQ(expense_successes.size(), 1u);
    EXPECT_EQ(error_text(), "");
    EXPECT_EQ(records_changed, 1);
}

// A correction whose void went through and whose new record failed: the retry only creates
// (the expense service is told, a refund is not voided again), and the owner learns once
// that its list is stale.
TEST_F(AddExpenseModalTest, ARetriedCorrectionNeverVoidsTheOldRecordTwice) {
    PosExpense old = saved_expense();
    // This id differs from the one in saved_expense(), which the fake answers with, so the checks
    // below can tell the old voucher from the new one.
    old.expense_voucher_id = uuid("ee000000-0000-4000-8000-000000000007");
    old.business_partner_id = supplier_id;
    old.supplier_name = "Papelería El Punto";
    old.pos_payment_method_id = cash_method;
    old.pos_payment_method_name = "Efectivo";
    old.description = "Resmas";
    const Result<PosExpense> unavailable = tl::unexpected(PosError::http(503, "Servicio no disponible."));
    fake->corrections = {unavailable};
    open_dialog(cashier(), std::nullopt, old);
    EXPECT_TRUE(shows("Corregir gasto"));
    submit();
    EXPECT_EQ(error_text(), quillmark_ui::core::error::pos_user_error_message(unavailable.error()));
    EXPECT_EQ(records_changed, 1);
    submit();
    // Both calls name the same old voucher; the flag alone changes. The first asks for void and
    // creation, the second says that the void is already done.
    EXPECT_EQ(fake->corrected_after_void, (std::vector<bool>{false, true}));
    EXPECT_EQ(fake->corrected, (std::vector<Uuid>{old.expense_voucher_id, old.expense_voucher_id}));
    EXPECT_EQ(expense_successes.size(), 1u);
    EXPECT_EQ(records_changed, 1);
    root.dispose();

    fresh();
    fake->credit = balance("200");
    fake->refund_answers = {tl::unexpected(PosError::http(503, "Servicio no disponible."))};
    // fresh() leaves the counter as the expense half set it, so it is cleared here for the refund
    // half.
    records_changed = 0;
    open_dialog(cashier(), refund_of("500"));
    submit();
    // A refund correction is two separate calls, void and then create. Here the void succeeds and
    // the create fails, which leaves the customer without a refund record until the retry.
    EXPECT_EQ(fake->voided_refunds.size(), 1u);
    EXPECT_EQ(records_changed, 1);
    EXPECT_TRUE(refund_successes.empty());
    submit();
    EXPECT_EQ(fake->voided_refunds.size(), 1u);
    EXPECT_EQ(fake->refund_requests.size(), 2u);
    EXPECT_EQ(refund_successes.size(), 1u);
}

TEST_F(AddExpenseModalTest, FailedAccountsLoadIsShownAndBlocksAnExpense) {
    // A failed load ends up looking like an empty list: the dialog says that no accounts are
    // enabled, and saving gives the message for that instead of the network error.
    fake->accounts = tl::unexpected(PosError::network("sin red"));
    open_dialog();
    EXPECT_TRUE(shows("Sin cuentas habilitadas para esta caja."));
    ready_expense();
    submit();
    EXPECT_EQ(error_text(), "No hay cuentas de gasto habilitadas en esta caja.");
    EXPECT_TRUE(fake->created.empty());
}

TEST_F(AddExpenseModalTest, TypingInThePaymentSourceClearsTheChoiceButNotInTheAccount) {
    open_dialog();
    ready_expense();
    // Both searches are edited after a choice was made. The payment source loses its choice, so a
    // half-typed name cannot be saved with the earlier method, while the account keeps its own.
    type(field("Buscar cuenta por código o nombre…"), "xyz");
    type(field("Buscar forma de pago…"), "Efe");
    submit();
    EXPECT_EQ(error_text(), "Seleccione el origen del pago.");
    choose_method();
    submit();
    ASSERT_EQ(fake->created.size(), 1u);
    EXPECT_EQ(fake->created[0].expense_account_id, account_id);  // the default account stayed chosen
}

TEST_F(AddExpenseModalTest, CreditBoxFillsTheRoundedBalanceAndOnlyCustomersReachIt) {
    struct Case {
        const char* total;
        const char* filled;
    };
    // Halves round to the even neighbour: 10.5 gives 10 and 11.5 gives 12. Two values are needed,
    // because rounding up would also give 12 and rounding down would also give 10.
    for (const auto& c : {Case{"10.5", "10"}, Case{"11.5", "12"}}) {
        SCOPED_TRACE(c.total);
        fresh();
        fake->credit = balance(c.total);
        open_dialog();
        choose_party(party(customer_id, "Ana Gómez", 0));
        ASSERT_TRUE(shows("Saldo a favor: "));
        click(button("Asignar saldo / Reembolsar"));
        auto amount = field("Ej: 15000");
        EXPECT_EQ(std::get<std::string>(*doc->property(amount, "value")), c.filled);
        EXPECT_TRUE(shows("Reembolso saldo a favor"));
        EXPECT_EQ(button("Registrar reembolso") != 0, true);
        click(button("Cambiar a gasto operativo"));
        EXPECT_NE(button("Registrar gasto"), 0u);
        // Going back to an expense changes the mode but keeps the amount already filled in.
        EXPECT_EQ(std::get<std::string>(*doc->property(amount, "value")), c.filled);
        root.dispose();
    }
    fresh();
    // The credit is scripted above zero on purpose, so the box can be absent only because the
    // party is a supplier.
    fake->credit = balance("5000");
    open_dialog();
    choose_party(party(supplier_id, "Papelería El Punto", 1));
    EXPECT_FALSE(shows("Saldo a favor: "));
    EXPECT_EQ(button("Asignar saldo / Reembolsar"), 0u);
}

TEST_F(AddExpenseModalTest, ARefundOfZeroIsRefusedLocally) {
    fake->credit = balance("20000");
    open_dialog();
    choose_party(party(customer_id, "Ana Gómez", 0));
    click(button("Asignar saldo / Reembolsar"));
    choose_method();
    // An empty amount counts as zero in a refund. Unlike unreadable text, it passes the first
    // check and is stopped by the one for amounts above zero.
    type(field("Ej: 15000"), "");
    submit();
    EXPECT_EQ(error_text(), "El monto debe ser mayor a cero.");
    EXPECT_TRUE(fake->refund_requests.empty());

    // One peso over the credit of 20000 is enough to be refused. The same dialog is used for all
    // three attempts, so a refusal must leave it usable.
    type(field("Ej: 15000"), "20.001");
    submit();
    EXPECT_EQ(error_text(), "El monto supera el saldo a favor ($20.000)");

    type(field("Ej: 15000"), "8.000");
    submit();
    ASSERT_EQ(fake->refund_requests.size(), 1u);
    EXPECT_EQ(fake->refund_requests[0].amount, dec("8000"));
    EXPECT_EQ(fake->refund_requests[0].pos_shift_id, shift_id);
    EXPECT_EQ(fake->refund_requests[0].payment_source_account_id, cash_account);
    // Nobody typed a description; the credit box supplied it when the dialog switched to a refund.
    EXPECT_EQ(fake->refund_requests[0].description, std::optional<std::string>("Reembolso saldo a favor"));
    EXPECT_EQ(refund_successes.size(), 1u);
}

TEST_F(AddExpenseModalTest, ACorrectedRefundMayReachTheOldAmountPlusTheCredit) {
    fake->credit = balance("200");
    open_dialog(cashier(), refund_of("500"));
    EXPECT_TRUE(shows("Corregir reembolso"));
    // Voiding the old refund gives its 500 back, so the limit is 500 + 200 = 700. 701 is refused
    // and exactly 700 passes.
    type(field("Ej: 15000"), "701");
    submit();
    EXPECT_EQ(error_text(), "El monto supera el saldo a favor ($700)");
    // The limit is checked before the void, so a refused amount leaves the old refund standing.
    EXPECT_TRUE(fake->voided_refunds.empty());
    type(field("Ej: 15000"), "700");
    submit();
    EXPECT_EQ(fake->voided_refunds.size(), 1u);
    ASSERT_EQ(fake->refund_requests.size(), 1u);
    EXPECT_EQ(fake->refund_requests[0].amount, dec("700"));
}

TEST_F(AddExpenseModalTest, ARefundCorrectionWithoutAnOpenShiftVoidsNothing) {
    struct Case {
        const char* name;
        // Two outcomes are nested: the outer Result carries a store failure, and an empty inner
        // optional means that the lookup worked and found no shift.
        Result<std::optional<Uuid>> shift;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no shift", std::optional<Uuid>(), "No hay turno abierto."},
        {"store fails", tl::unexpected(PosError::local_db("bloqueada")),
         quillmark_ui::core::error::pos_user_error_message(PosError::local_db("bloqueada"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        fake->shift = c.shift;
        // The credit is 0 after fresh(), and the corrected 500 just fits the limit of 500 + 0. The
        // amount check therefore passes and the shift is what stops the save.
        open_dialog(cashier(), refund_of("500"));
        submit();
        EXPECT_EQ(error_text(), c.expected);
        // The shift must be read before the void. In the other order the old refund would be
        // voided with no shift to record its replacement.
        EXPECT_TRUE(fake->voided_refunds.empty());
        EXPECT_TRUE(fake->refund_requests.empty());
        EXPECT_FALSE(busy());
        root.dispose();
    }
}

}  // namespace add_expense_modal_test

namespace add_expense_modal_test {

// The checks alone: an expense needs its account, a refund a customer with credit to cover it.
TEST(CheckOutflow, AnExpenseNeedsItsAccountAndARefundItsCredit) {
    // One draft is completed step by step, so each message comes from the single thing still
    // missing. The mode is left at its default, which is an expense.
    OutflowDraft draft;
    draft.amount = "15.000";
    draft.date = "2025-03-06";
    draft.methods = cashier().allowed_payment_methods;
    draft.method_id = cash_method;
    draft.warehouse_id = store_one;
    draft.party = party(supplier_id, "Papelería El Punto", 1);
    // Accounts exist but none is chosen, which gives a different message from a register that has
    // no accounts at all.
    draft.has_accounts = true;
    EXPECT_EQ(check_outflow(draft).error(), "Seleccione una cuenta de gasto.");
    draft.account_id = account_id;
    auto expense = check_outflow(draft);
    ASSERT_TRUE(expense);
    EXPECT_EQ(std::get<ExpenseInput>(*expense).amount, dec("15000"));
    // The draft holds just the method's id; the check looks the account up among the allowed
    // methods.
    EXPECT_EQ(std::get<ExpenseInput>(*expense).payment_source_account_id, cash_account);

    draft.mode = OutflowMode::Refund;
    EXPECT_EQ(check_outflow(draft).error(), "El reembolso solo aplica a clientes.");
    draft.party = party(customer_id, "Ana Gómez", 0);
    EXPECT_EQ(check_outflow(draft).error(), "No hay saldo a favor para reembolsar.");
    // The amount is still 15000, so a credit of 10000 falls short. With the corrected refund of
    // 5000 added below, the limit becomes exactly 15000 and the draft passes.
    draft.credit = balance("10000");
    EXPECT_EQ(check_outflow(draft).error(), "El monto supera el saldo a favor ($10.000)");
    draft.corrected_refund = refund_of("5000");
    auto refund = check_outflow(draft);
    ASSERT_TRUE(refund);
    // The result is a variant whose content follows the mode: ExpenseInput for an expense, this
    // request for a refund. std::get throws if the other one is held.
    EXPECT_EQ(std::get<CreateCustomerCreditRefundRequest>(*refund).customer_id, customer_id);
}

}  // namespace add_expense_modal_test
