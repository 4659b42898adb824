// The pending-payments page: the reload and its notices, the payment form and what a
// payment sends, the form following its invoice across reloads, and the 25 s refresh
// that ends with the page.
#include "ui/pages/pending_payments_page.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fakes/fake_pending_payments.hpp"
#include "application/services.hpp"
#include "core/money.hpp"
#include "office_page_fixture.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/timers.hpp"

namespace pending_payments_page_test {

using namespace quillmark_ui::ui::pages;
using namespace office_page_test;
using namespace std::chrono_literals;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::core::money::format_cop_columbia;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::auth::PosPaymentMethodConfig;
using quillmark_ui::domain::shift::ShiftState;
using PendingInvoiceRow = quillmark_ui::application::pending_payments::PendingRow;
using quillmark_ui::state::app_state::PosContext;
using Fetch = fakes::FakePendingPayments::Pending;
using ShiftLocal = fakes::FakePendingPayments::Shift;

namespace {

// Id, invoice number and customer all follow from n, so row(2, ...) is found on the page as
// "FV-2". Without a register the field stays nullopt and must reach the payment that way.
PendingInvoiceRow row(int n, const char* pending, std::optional<Uuid> register_id = std::nullopt) {
    PendingInvoiceRow r;
    r.sales_invoice_id = id(n);
    r.invoice_number = "FV-" + std::to_string(n);
    r.customer_name = "Cliente " + std::to_string(n);
    r.amount_pending = dec(pending);
    r.pos_register_id = register_id;
    return r;
}

// The ids start at 301, as in id(301) for method(1, ...). A missing name and a disabled method are
// both valid inputs that the page has to handle.
PosPaymentMethodConfig method(int n, std::optional<std::string> name, bool enabled = true) {
    PosPaymentMethodConfig m;
    m.pos_payment_method_id = id(300 + n);
    m.pos_payment_method_name = std::move(name);
    m.is_enabled = enabled;
    return m;
}

using Fake = fakes::FakePendingPayments;

// The methods and the sync error are read while the page is being mounted, so a test has to set
// them before it calls open_page; the fake's later answers can be changed at any time.
class PendingPaymentsPageTest : public OfficePageFixture {
protected:
    void open_page(ShiftState state = ShiftState::Open) {
        // With nothing prepared the fake answers with no rows and no warning, which is all the
        // refresh test needs to count its calls.
        if (fake->fetches.empty()) fake->fetches = {Fetch{}};
        mount([this, state] {
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            PosCashierIdentity cashier;
            cashier.allowed_payment_methods = methods;
            ctx->session.sign_in(cashier);
            if (state == ShiftState::Open) ctx->session.mark_shift_open();
            // Reported once the cashier is signed in and the shift state is set, so the page finds
            // the notice there from the start.
            if (sync_error) ctx->session.report_shift_sync_error(*sync_error);
            quillmark_ui::application::services::provide_service<
                quillmark_ui::application::pending_payments::PendingPayments>(fake);
            return PendingPaymentsPageBody();
        });
    }
    // Asked again at each use and throwing when no form is open, since at(0) has nothing to give;
    // a closed form therefore cannot pass for an empty amount.
    toolkit::dom::NodeId amount_field() const { return inputs_with("inputmode", "decimal").at(0); }
    toolkit::dom::NodeId method_list() const { return doc->find_all(doc->body(), "select").at(0); }
    toolkit::dom::NodeId registrar() const { return button("Registrar"); }

    std::shared_ptr<Fake> fake = std::make_shared<Fake>();
    // One method of each kind: enabled and named, disabled, and enabled without a name. Just the
    // first and third may be offered, and the first is the one proposed.
    std::vector<PosPaymentMethodConfig> methods{method(1, "Efectivo"), method(2, "Tarjeta", false),
                                                method(3, std::nullopt)};
    std::optional<std::string> sync_error;
    // Empty until the page is mounted, because the context is made inside the mounted function;
    // tests use it afterwards to close and open the shift.
    std::optional<PosContext> ctx;
};

}  // namespace

TEST(PendingPaymentsRules, AmountsMethodsAndNames) {
    // Up to 0.02 over the pending 50000 is still accepted, 0.03 is not. Paying less is allowed,
    // but zero and negative amounts are refused.
    struct Case {
        const char* amount;
        bool payable;
    } cases[] = {{"50000", true}, {"50000.02", true}, {"50000.03", false},
                 {"0", false},    {"-1", false},      {"1", true}};
    for (const auto& c : cases) EXPECT_EQ(payable_amount(dec(c.amount), dec("50000")), c.payable) << c.amount;

    PosCashierIdentity cashier;
    cashier.allowed_payment_methods = {method(1, "Efectivo"), method(2, "Tarjeta", false),
                                       method(3, std::nullopt)};
    auto enabled = enabled_payment_methods(cashier);
    // Checked with ASSERT because the next line reads the second entry, which is method 3 once the
    // disabled method 2 has been dropped.
    ASSERT_EQ(enabled.size(), 2u);
    EXPECT_EQ(enabled[1].pos_payment_method_id, id(303));
    // With no cashier signed in there are no methods, rather than an error.
    EXPECT_TRUE(enabled_payment_methods(std::nullopt).empty());
    EXPECT_EQ(payment_method_name(enabled, id(301)), "Efectivo");
    EXPECT_EQ(payment_method_name(enabled, id(303)), "Other");  // no name
    EXPECT_EQ(payment_method_name(enabled, id(302)), "Other");  // not enabled
}

TEST_F(PendingPaymentsPageTest, WhatTheContentShows) {
    struct Case {
        const char* name;
        ShiftState state;
        // The shift known on this device. When it is missing the prepared row is not shown, even
        // though the session says the shift is open.
        std::optional<ShiftLocal> local;
        Result<Fetch> fetch;
        // The session's own notice about the shift, shown when the answer brings no warning.
        std::optional<std::string> sync_error;
        std::vector<std::string> shown;
    } cases[] = {
        {"shift closed",
         ShiftState::NoOpenShift,
         ShiftLocal{},
         Fetch{{row(1, "100")}, {}},
         {},
         {"Abre un turno para ver cobros pendientes."}},
        {"no local shift",
         ShiftState::Open,
         std::nullopt,
         Fetch{{row(1, "100")}, {}},
         {},
         {"No hay facturas pendientes en este turno."}},
        {"rows",
         ShiftState::Open,
         ShiftLocal{},
         Fetch{{row(1, "50000"), row(2, "7.5")}, {}},
         {},
         {"FV-1Cliente 1Pendiente" + format_cop_columbia(dec("50000")), "Pagar FV-1", "Pagar FV-2"}},
        {"the server's warning replaces the shift notice",
         ShiftState::Open,
         ShiftLocal{},
         Fetch{{row(1, "100")}, std::string("Turno no sincronizado en el servidor.")},
         std::string("Aviso local"),
         {"Turno no sincronizado en el servidor.", "Pagar FV-1"}},
        {"the shift notice without warning",
         ShiftState::Open,
         ShiftLocal{},
         Fetch{{row(1, "100")}, {}},
         std::string("No se pudo avisar la apertura del turno."),
         {"No se pudo avisar la apertura del turno."}},
        {"failed load",
         ShiftState::Open,
         ShiftLocal{},
         tl::unexpected(PosError::network("sin red")),
         {},
         {PosError::network("sin red").display()}},
    };
    for (const auto& c : cases) {
        // A new fake per case, so a case starts with its own answers and none of the earlier
        // calls.
        fake = std::make_shared<Fake>();
        fake->shift = c.local;
        fake->fetches = {c.fetch};
        sync_error = c.sync_error;
        open_page(c.state);
        for (const auto& s : c.shown) EXPECT_TRUE(shows(s)) << c.name << ": " << s << " in " << text();
        EXPECT_FALSE(shows("Aviso local")) << c.name;  // the warning replaces the shift notice
        // The name is a plain character pointer, so one side is made a string to compare the text
        // and not the addresses.
        if (c.name == std::string("failed load")) {
            // After a failed load the error stands alone, with no row left to pay.
            EXPECT_FALSE(shows("Pagar"));
        }
        root.dispose();
    }
}

TEST_F(PendingPaymentsPageTest, SellerIsShownOnlyWhenItHoldsText) {
    auto with = row(1, "100");
    // The tags must appear on screen as typed, which shows that the name is put in as text and not
    // read as markup.
    with.seller_name = "Laura <i>G</i>";
    auto blank = row(2, "100");
    // Spaces alone count as no seller, so this row gets no label.
    blank.seller_name = "   ";
    fake->fetches = {Fetch{{with, blank}, {}}};
    open_page();
    EXPECT_TRUE(shows("Vendedor: Laura <i>G</i>"));
    // The first and the last occurrence are the same one: exactly one of the two rows has the
    // label.
    EXPECT_EQ(text().find("Vendedor:"), text().rfind("Vendedor:"));
}

TEST_F(PendingPaymentsPageTest, APaymentSendsTheFormsValues) {
    struct Case {
        const char* name;
        const char* typed;   // nullptr: the pending amount as proposed
        const char* method;  // nullptr: the first enabled method as proposed
        // When this is false the amount and method below are not looked at, which is why those
        // cases leave them empty.
        bool sent;
        const char* amount;
        const char* method_name;
        bool shows_error = false;  // the amount's error under the field
    } cases[] = {
        {"proposed values", nullptr, nullptr, true, "50000", "Efectivo"},
        {"two hundredths over", "50000.02", nullptr, true, "50000.02", "Efectivo"},
        {"three hundredths over", "50000.03", nullptr, false, "", ""},
        // Thousand points as a cashier writes them: fifty thousand, not fifty.
        {"thousand points", "50.000", nullptr, true, "50000", "Efectivo"},
        {"a decimal comma", "49.999,5", nullptr, true, "49999.5", "Efectivo"},
        // A text that reads as no amount is never sent as the last one that did.
        {"a letter", "x", nullptr, false, "", "", true},
        {"a comma after stray points", "5.00,5", nullptr, false, "", "", true},
        {"a method without name", " 20000 ", "00000000-0000-4000-8000-000000000303", true, "20000", "Other"},
    };
    for (const auto& c : cases) {
        fake = std::make_shared<Fake>();
        // The first row carries a register and the second none, so a payment that took its
        // register from elsewhere would not match id(77).
        fake->fetches = {Fetch{{row(1, "50000", id(77)), row(2, "10")}, {}}};
        open_page();
        click(button("Pagar FV-1"));
        EXPECT_EQ(value_of(amount_field()), "50000") << c.name;
        if (c.typed) type(amount_field(), c.typed);
        if (c.method) change(method_list(), c.method);
        // Clicked in the refused cases too: neither a disabled button nor an amount over the limit
        // may let a payment out.
        click(registrar());
        // The message is for text that cannot be read as a number. 50000.03 reads well and is
        // merely too much, so it is refused without this message.
        EXPECT_EQ(shows("Monto inválido. Usa solo números (ejemplo: 140000)."), c.shows_error) << c.name;
        if (c.shows_error) {
            EXPECT_TRUE(disabled(registrar())) << c.name;
        }
        if (!c.sent) {
            EXPECT_TRUE(fake->payments.empty()) << c.name;
            EXPECT_TRUE(shows("Registrar")) << c.name;  // the form stays
            root.dispose();
            continue;
        }
        // The entry is read right below, so the count has to hold before going on.
        ASSERT_EQ(fake->payments.size(), 1u) << c.name;
        const auto& p = fake->payments[0];
        EXPECT_EQ(p.invoice, id(1)) << c.name;
        EXPECT_EQ(p.register_id, std::optional<Uuid>(id(77))) << c.name;
        EXPECT_EQ(p.amount, dec(c.amount)) << c.name;
        EXPECT_EQ(p.name, c.method_name) << c.name;
        EXPECT_FALSE(shows("Registrar")) << c.name;  // closed
        EXPECT_EQ(fake->fetch_calls, 2u) << c.name;  // reloaded
        root.dispose();
    }
}

TEST_F(PendingPaymentsPageTest, RegisterNeedsAMethodAndAPositiveAmount) {
    fake->fetches = {Fetch{{row(2, "10")}, {}}};
    open_page();
    click(button("Pagar FV-2"));
    // The proposed method and amount are already enough, so a cashier can register without
    // touching the form.
    EXPECT_FALSE(disabled(registrar()));
    change(method_list(), "");  // "--"
    EXPECT_TRUE(disabled(registrar()));
    // The method is put back first, so that the amount alone decides the checks that follow.
    change(method_list(), id(301).to_string());
    type(amount_field(), "0");
    EXPECT_TRUE(disabled(registrar()));
    // 4 of the 10 pending: a part payment is accepted.
    type(amount_field(), "4");
    EXPECT_FALSE(disabled(registrar()));
    click(registrar());
    ASSERT_EQ(fake->payments.size(), 1u);
    EXPECT_FALSE(fake->payments[0].register_id);  // the row has no register
    click(button("Pagar FV-2"));
    click(button("Cancelar"));
    EXPECT_FALSE(shows("Registrar"));
}

TEST_F(PendingPaymentsPageTest, AFailedPaymentKeepsTheFormForTheNextReload) {
    fake->fetches = {Fetch{{row(1, "100"), row(2, "200")}, {}}};
    // The payment is refused while the list can still be read, so what follows comes from the
    // refusal alone.
    fake->paid = tl::unexpected(PosError::http(409, "Saldo cambiado"));
    open_page();
    click(button("Pagar FV-2"));
    type(amount_field(), "150");
    click(registrar());
    EXPECT_TRUE(shows(PosError::http(409, "Saldo cambiado").display())) << text();
    // The error replaces the whole list for now, yet the open form and its text must outlive it.
    EXPECT_FALSE(shows("Pagar FV-1"));
    click(button("Actualizar"));
    EXPECT_TRUE(shows("Pagar FV-1"));
    // The typed 150, not the 200 that a form opened anew would propose.
    EXPECT_EQ(value_of(amount_field()), "150");
}

TEST_F(PendingPaymentsPageTest, TheOpenFormFollowsItsInvoiceAndClosesWhenItLeaves) {
    // Given in turn: on mounting, then at the first and the second "Actualizar". A form tied to
    // its place in the list and not to its invoice would jump to FV-3 at the second answer.
    fake->fetches = {Fetch{{row(1, "100"), row(2, "200"), row(3, "300")}, {}},
                     Fetch{{row(2, "150"), row(3, "300")}, {}},  // FV-1 paid elsewhere: FV-2 moves up
                     Fetch{{row(3, "300")}, {}}};
    open_page();
    click(button("Pagar FV-2"));
    click(button("Actualizar"));
    EXPECT_TRUE(shows("Pagar FV-3"));
    EXPECT_FALSE(shows("Pagar FV-2"));  // still FV-2's form
    // The form shows the new pending amount of 150 and not the 200 it was opened with.
    EXPECT_TRUE(shows(format_cop_columbia(dec("150"))));
    click(button("Actualizar"));
    EXPECT_FALSE(shows("Registrar"));  // FV-2 left the list: no form moves onto FV-3
    EXPECT_TRUE(shows("Pagar FV-3"));
}

TEST_F(PendingPaymentsPageTest, TheRefreshRunsEvery25SecondsWhileOpenAndEndsWithThePage) {
    open_page();
    EXPECT_EQ(fake->fetch_calls, 1u);
    // One millisecond short of the period, so this and the next step together place the refresh at
    // exactly 25000 ms.
    advance(24999ms);
    EXPECT_EQ(fake->fetch_calls, 1u);
    advance(1ms);
    EXPECT_EQ(fake->fetch_calls, 2u);
    ctx->session.mark_shift_closed();
    // A full period with the shift closed asks for nothing.
    advance(25000ms);
    EXPECT_EQ(fake->fetch_calls, 2u);
    EXPECT_TRUE(shows("Abre un turno para ver cobros pendientes."));
    ctx->session.mark_shift_open();  // the effect reloads at once
    settle();
    EXPECT_EQ(fake->fetch_calls, 3u);
    root.dispose();
    // Four periods after the page has ended: a timer that outlived it would raise the count.
    advance(100000ms);
    EXPECT_EQ(fake->fetch_calls, 3u);
}

// The timer's reload keeps what is on screen until its answer: the open form is the same
// field (so it keeps the cashier's text and focus), with no "Cargando…" in between.
TEST_F(PendingPaymentsPageTest, AReloadKeepsTheOpenFormUntilItsAnswer) {
    fake->fetches = {Fetch{{row(1, "50000"), row(2, "10")}, std::string("Aviso")},
                     Fetch{{row(1, "40000"), row(2, "10")}, std::string("Aviso")}};
    // Puts a gap between the timer's request and its answer, in which the screen can be looked at.
    fake->answer_after = 1000ms;
    open_page();
    click(button("Pagar FV-1"));
    const auto typed_into = amount_field();
    type(typed_into, "1234");
    // The second request has now gone out but its answer is a second away, so the checks below see
    // the page while it waits.
    advance(25000ms);
    EXPECT_EQ(fake->fetch_calls, 2u);
    EXPECT_FALSE(shows("Cargando…"));
    EXPECT_TRUE(shows("Aviso"));
    EXPECT_EQ(amount_field(), typed_into);
    advance(1000ms);
    EXPECT_TRUE(shows(format_cop_columbia(dec("40000")))) << text();
    // The row has changed from 50000 to 40000 and the form is still the same node, not one built
    // again for the new answer.
    EXPECT_EQ(amount_field(), typed_into);
    EXPECT_EQ(value_of(typed_into), "1234");
    click(registrar());
    ASSERT_EQ(fake->payments.size(), 1u);
    // The typed amount is what gets paid; the new balance has not replaced it.
    EXPECT_EQ(fake->payments[0].amount, dec("1234"));
}

}  // namespace pending_payments_page_test
