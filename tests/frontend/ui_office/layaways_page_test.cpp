// The layaways page: when it is offered, the customer search, the active layaways with
// their balance and action, and settling one.
#include "ui/pages/layaways_page.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fakes/fake_layaways.hpp"
#include "application/services.hpp"
#include "core/error.hpp"
#include "office_page_fixture.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/timers.hpp"

namespace layaways_page_test {

using namespace quillmark_ui::ui::pages;
using namespace office_page_test;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::shift::ShiftState;
using Customer = fakes::FakeLayaways::Customer;
using Layaway = fakes::FakeLayaways::Layaway;

namespace {

// The number becomes the id, so a test can name the same customer again as id(n), for instance as
// the slow one. Leaving out the identification gives nullopt, which is a different input from the
// empty text that one test passes.
Customer customer(int n, std::string name, std::optional<std::string> identification = std::nullopt) {
    Customer c;
    c.id = id(n);
    c.name = std::move(name);
    c.identification = std::move(identification);
    return c;
}

// The three amounts are set one by one and nothing makes them add up, so a test can pass a
// remaining amount that disagrees with total less paid. The default status 0 is the one the tests
// expect to be listed; 1 is the one they expect left out.
Layaway layaway(int n, const char* total, const char* paid, const char* remaining, int status = 0) {
    Layaway l;
    l.sales_layaway_id = id(n);
    l.layaway_number = "AP-" + std::to_string(n);
    // Half an hour before midnight: a conversion that moved the time forward by an hour would
    // print 08/03/2025 instead of the expected 07/03/2025.
    l.layaway_date = *quillmark_ui::core::DateTime::from_civil(2025, 3, 7, 23, 30, 0);
    l.status = status;
    l.total_amount = dec(total);
    l.amount_paid = dec(paid);
    l.amount_remaining = dec(remaining);
    return l;
}

using Fake = fakes::FakeLayaways;

// Tests prepare the fake's answers, open the page, act on it through the document and then read
// what the fake recorded. GoogleTest builds a new fixture for each TEST_F, so neither answers nor
// counters pass from one test to the next.
class LayawaysPageTest : public OfficePageFixture {
protected:
    // The context, the signed-in cashier and the service are all in place before the page body is
    // built, inside the same mounted function, because the body looks them up there.
    void open_page(bool allows = true, ShiftState state = ShiftState::Open) {
        // A test that prepared no list gets one empty list, so the fake has an answer when a
        // customer is chosen. A test's own lists are left alone.
        if (fake->lists.empty()) fake->lists = {std::vector<Layaway>{}};
        mount([this, allows, state] {
            auto ctx = quillmark_ui::state::app_state::provide_pos_context();
            PosCashierIdentity cashier;
            cashier.allows_layaway = allows;
            quillmark_ui::domain::auth::PosPaymentMethodConfig cash;
            cash.pos_payment_method_id = id(301);
            cash.pos_payment_method_name = "Efectivo";
            // The single method allowed here is the one a deposit must carry: the deposit test
            // chooses none and expects id(301).
            cashier.allowed_payment_methods = {cash};
            ctx.session.sign_in(cashier);
            // A state other than Open is made by leaving this call out, so the session stays as
            // sign_in left it.
            if (state == ShiftState::Open) ctx.session.mark_shift_open();
            // Kept so a test can change the session while the page is mounted, as the shell would.
            page_ctx = ctx;
            quillmark_ui::application::services::provide_service<
                quillmark_ui::application::layaways::Layaways>(fake);
            return LayawaysPageBody();
        });
    }
    // Searches the document anew at each call and gives 0 when the page offers no such field,
    // which tests use to check its absence.
    toolkit::dom::NodeId field() const { return input_with("Buscar por nombre o documento…"); }
    // The typed text just sets off the search; the suggestions come from fake->found. That is why
    // "Bruno Díaz" can be chosen although his name has no "an" in it.
    void find_and_choose(const std::string& label) {
        type(field(), "an");
        click(button(label));
    }
    // Shared with the mounted page, so a test can change an answer between two clicks and the page
    // meets it at its next request.
    std::shared_ptr<Fake> fake = std::make_shared<Fake>();
    quillmark_ui::state::app_state::PosContext page_ctx;
};

}  // namespace

// The walk-in name is compared whole and without regard to case: a company whose name merely
// begins with it is an ordinary customer.
TEST(LayawaysRules, WalkInCustomerAndDate) {
    struct Case {
        const char* name;
        bool walk_in;
    } cases[] = {{"Consumidor Final", true},
                 {"CONSUMIDOR FINAL", true},
                 {"consumidor final", true},
                 {"Consumidor Final S.A.", false},
                 {"Ana", false}};
    for (const auto& c : cases) EXPECT_EQ(is_consumidor_final(customer(1, c.name)), c.walk_in) << c.name;
    EXPECT_EQ(format_layaway_date(*quillmark_ui::core::DateTime::from_civil(2025, 3, 7, 23, 30, 0)),
              "07/03/2025");
}

// The cashier's permission comes before the shift: the second case fails both conditions and must
// show the message about the permission, not the one about opening a shift.
TEST_F(LayawaysPageTest, WhenThePageIsOffered) {
    struct Case {
        bool allows;
        ShiftState state;
        const char* shown;
    } cases[] = {{false, ShiftState::Open, "Esta caja no tiene apartados habilitados."},
                 {false, ShiftState::NoOpenShift, "Esta caja no tiene apartados habilitados."},
                 {true, ShiftState::NoOpenShift, "Abre un turno para gestionar apartados."},
                 {true, ShiftState::Open, "Seleccione un cliente para ver sus apartados."}};
    for (const auto& c : cases) {
        open_page(c.allows, c.state);
        EXPECT_TRUE(shows(c.shown)) << c.shown << " in " << text();
        // Checked in both directions, so a page that shows the right message but leaves the search
        // field in place also fails.
        EXPECT_EQ(field() != 0u, c.allows && c.state == ShiftState::Open) << c.shown;
        // Ends this case's page, so the next one is mounted without the texts of the last.
        root.dispose();
    }
}

TEST_F(LayawaysPageTest, SearchOffersCustomersButTheWalkInOne) {
    // The three identifications differ on purpose of the label: a filled one is added after a dot,
    // an empty one adds nothing, and the walk-in customer is not offered at all.
    fake->found = std::optional<std::vector<Customer>>(std::vector<Customer>{
        customer(1, "CONSUMIDOR FINAL"), customer(2, "Ana Gómez", "1020"), customer(3, "Andrés", "")});
    // AP-10 says 0 remaining but has paid 60 of 100, and the row must show 40: the balance is
    // worked out as total less paid, not taken from the remaining amount.
    fake->lists = {std::vector<Layaway>{layaway(10, "100", "60", "0"), layaway(11, "100", "100", "0"),
                                        layaway(12, "50", "49.99", "0.01"), layaway(13, "80", "0", "80", 1)}};
    open_page();
    type(field(), "an");
    EXPECT_EQ(fake->searched, std::vector<std::string>{"an"});
    EXPECT_FALSE(shows("CONSUMIDOR"));
    EXPECT_NE(button("Ana Gómez · 1020"), 0u);
    EXPECT_NE(button("Andrés"), 0u);
    click(button("Ana Gómez · 1020"));
    // Choosing writes the customer into the field in another form than the suggestion's: the
    // document goes in parentheses instead of after a dot.
    EXPECT_EQ(value_of(field()), "Ana Gómez (1020)");
    EXPECT_FALSE(shows("Andrés"));

    // Balance 40 owes, a paid one and one exactly a cent short settle; an inactive one is not listed.
    EXPECT_TRUE(shows("AP-1007/03/2025$100$60$40Abonar")) << text();
    EXPECT_TRUE(shows("AP-11")) << text();
    EXPECT_TRUE(shows("$0Liquidar"));
    EXPECT_FALSE(shows("AP-13"));
    // Collects the buttons whose whole text is "Liquidar", since finding one such text would not
    // tell how many rows offer it.
    auto settle_buttons = [this] {
        std::vector<toolkit::dom::NodeId> found;
        for (auto n : doc->find_all(doc->body(), "button"))
            if (doc->text_content(n) == "Liquidar") found.push_back(n);
        return found;
    };
    // AP-11 leaves 100 - 100 = 0 and AP-12 leaves 50 - 49.99 = 0.01; AP-10, with 40 left, offers
    // "Abonar" instead.
    EXPECT_EQ(settle_buttons().size(), 2u);

    type(field(), "b");  // typing again drops the customer and the table
    EXPECT_TRUE(shows("Seleccione un cliente para ver sus apartados."));
}

// The shell's start-up, run for every page it mounts, sets the session and the shift state
// again to what they hold once its requests answer: the field the cashier is typing into
// stays the same node, with its text and its suggestions.
TEST_F(LayawaysPageTest, FieldSurvivesTheShellSettingItsStateAgain) {
    fake->found =
        std::optional<std::vector<Customer>>(std::vector<Customer>{customer(2, "Ana Gómez", "1020")});
    open_page();
    // The node itself is kept, because a rebuilt field could hold the same text and still have
    // lost the cashier's focus.
    const auto typed_into = field();
    type(typed_into, "Ana");
    ASSERT_NE(button("Ana Gómez · 1020"), 0u);

    // Signs in the very cashier already held. A page that rebuilt on any write to the session,
    // rather than on a changed value, would replace the field here.
    page_ctx.session.sign_in(*page_ctx.session.cashier().get_untracked());
    page_ctx.session.mark_shift_open();
    // The session was changed directly and not through an event helper, so the pending updates
    // have to be run by hand before looking.
    settle();
    EXPECT_EQ(field(), typed_into);
    EXPECT_EQ(value_of(field()), "Ana");
    EXPECT_NE(button("Ana Gómez · 1020"), 0u);

    // A real change still rebuilds what the page offers.
    page_ctx.session.mark_shift_closed();
    settle();
    EXPECT_TRUE(shows("Abre un turno para gestionar apartados.")) << text();
    EXPECT_EQ(field(), 0u);
}

TEST_F(LayawaysPageTest, SettlingReloadsOrShowsWhyNot) {
    fake->found = std::optional<std::vector<Customer>>(std::vector<Customer>{customer(2, "Ana")});
    fake->lists = {std::vector<Layaway>{layaway(11, "100", "100", "0")}};
    open_page();
    find_and_choose("Ana");
    click(button("Liquidar"));
    EXPECT_EQ(fake->completes, std::vector<Uuid>{id(11)});
    // One read when the customer was chosen and one after the layaway was settled.
    EXPECT_EQ(fake->list_calls, 2u);

    // From here on settling is refused, while the list can still be read.
    fake->completed = tl::unexpected(PosError::message("El apartado tiene saldo."));
    click(button("Liquidar"));
    EXPECT_TRUE(shows(
        quillmark_ui::core::error::pos_user_error_message(PosError::message("El apartado tiene saldo."))))
        << text();
    // The reason takes the place of the table, and "Actualizar" is what brings the rows back.
    EXPECT_FALSE(shows("AP-11"));
    click(button("Actualizar"));
    EXPECT_TRUE(shows("AP-11"));

    // An entry of lists can also be a failure, which is how the reading itself is made to fail.
    fake->lists = {tl::unexpected(PosError::network("sin red"))};
    click(button("Actualizar"));
    EXPECT_TRUE(shows(quillmark_ui::core::error::pos_user_error_message(PosError::network("sin red"))));
    click(button("Limpiar"));
    EXPECT_EQ(value_of(field()), "");
    EXPECT_TRUE(shows("Seleccione un cliente para ver sus apartados."));
}

// "Abonar" opens the deposit dialog over the page with the row's balance; its confirm sends
// the deposit and, once taken, the table is read again with the new balance; a refused one
// keeps the dialog open with the reason.
TEST_F(LayawaysPageTest, ADepositIsTakenThroughItsDialogAndTheBalanceRefreshed) {
    fake->found = std::optional<std::vector<Customer>>(std::vector<Customer>{customer(2, "Ana")});
    // The answers are given in turn: the first when the customer is chosen, the second after the
    // deposit. 40000 + 25000 = 65000 paid leaves 35000.
    fake->lists = {std::vector<Layaway>{layaway(10, "100000", "40000", "60000")},
                   std::vector<Layaway>{layaway(10, "100000", "65000", "35000")}};
    open_page();
    find_and_choose("Ana");
    EXPECT_FALSE(shows("Abonar saldo"));
    click(button("Abonar"));
    EXPECT_TRUE(
        shows("Abonar saldo×Saldo pendiente$60.000El abono queda como anticipo vinculado al apartado."))
        << text();
    // The deposit's amount is the first decimal field; at(0) throws if the dialog did not open, so
    // no wrong node is read.
    auto amount = inputs_with("inputmode", "decimal").at(0);
    // The whole balance is proposed, as plain digits, while the dialog's text shows it as $60.000.
    EXPECT_EQ(value_of(amount), "60000");

    fake->deposited = tl::unexpected(PosError::message("El abono supera el saldo del apartado."));
    click(button("Confirmar"));
    EXPECT_TRUE(shows("El abono supera el saldo del apartado.")) << text();
    EXPECT_TRUE(shows("Abonar saldo"));
    // Still the read made on choosing the customer: a refused deposit does not read the table
    // again.
    EXPECT_EQ(fake->list_calls, 1u);

    // A blank layaway is enough as the answer, because the new balance on screen comes from the
    // second list and not from what the deposit returns.
    fake->deposited = Layaway{};
    // The point separates thousands, so this is 25000 and not 25. The node found before the
    // refusal is used again, which needs the dialog to have stayed the same.
    type(amount, "25.000");
    click(button("Confirmar"));
    // The refused attempt for 60000 was recorded too, so the accepted one is the second.
    ASSERT_EQ(fake->deposits.size(), 2u);
    EXPECT_EQ(fake->deposits[1].layaway, id(10));
    EXPECT_EQ(fake->deposits[1].amount, dec("25000"));
    EXPECT_EQ(fake->deposits[1].method, id(301));
    EXPECT_FALSE(shows("Abonar saldo"));
    EXPECT_EQ(fake->list_calls, 2u);
    EXPECT_TRUE(shows("AP-1007/03/2025$100.000$65.000$35.000Abonar")) << text();
}

// A list that answers late belongs to the customer it was asked for: cleared and replaced
// meanwhile, that customer's layaways are never shown (nor paid) under the new one.
TEST_F(LayawaysPageTest, ALateListIsNotShownUnderAnotherCustomer) {
    fake->found = std::optional<std::vector<Customer>>(
        std::vector<Customer>{customer(2, "Ana Gómez"), customer(3, "Bruno Díaz")});
    // Ana's list is held back, which leaves time to clear her and choose Bruno while it is on its
    // way.
    fake->slow_customer = id(2);
    // The first list goes to Ana, who is asked for first, and the empty one to Bruno.
    fake->lists = {std::vector<Layaway>{layaway(10, "100", "40", "60")}, std::vector<Layaway>{}};
    open_page();
    find_and_choose("Ana Gómez");
    EXPECT_TRUE(shows("Cargando…"));
    click(button("Limpiar"));
    find_and_choose("Bruno Díaz");
    EXPECT_TRUE(shows("Este cliente no tiene apartados activos."));
    // Lets the late answer come in while Bruno is the chosen customer; his empty message must
    // stay.
    advance(std::chrono::milliseconds(2500));
    EXPECT_FALSE(shows("AP-10")) << text();
    EXPECT_TRUE(shows("Este cliente no tiene apartados activos."));
}

}  // namespace layaways_page_test
