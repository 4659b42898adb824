// The expenses page: loading the shift's cash-outs and their total, the role guard, the
// voucher search, voiding with its confirmation, and the voucher after a print.
#include "ui/pages/expenses_page.hpp"

#include <gtest/gtest.h>

#include "cash_fixture.hpp"
#include "core/error.hpp"

namespace expenses_page_test {

using namespace cash_test;
using namespace quillmark_ui::ui::pages;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::domain::credit_refund::CustomerCreditRefund;
using quillmark_ui::domain::expense::PosExpense;

namespace {

// Status 0, the default, counts as active; the tests pass 2 for a voided record. Number, supplier
// and date are the same for each expense, so tests tell records apart by id and amount.
PosExpense expense(const char* id, const char* amount, int status = 0) {
    PosExpense e;
    e.expense_voucher_id = uuid(id);
    e.voucher_date = at(6, 9, 5);
    e.amount = dec(amount);
    e.status = status;
    e.supplier_name = "Papelería El Punto";
    e.supplier_identification = "800111222";
    e.description = "Resmas";
    e.voucher_number = "CE-7";
    e.attachment_count = 1;
    return e;
}

// The balances stay at 20000 and 15000 whatever amount is passed, so they fit together only for a
// refund of 5000.
CustomerCreditRefund refund(const char* id, const char* amount, int status = 0) {
    CustomerCreditRefund r;
    r.customer_credit_refund_id = uuid(id);
    r.voucher_date = at(6, 10, 0);
    r.amount_paid = dec(amount);
    r.balance_before = dec("20000");
    r.balance_after = dec("15000");
    r.customer_name = "Ana Gómez";
    r.status = status;
    return r;
}

// The page starts loading when it is mounted, so each test prepares the fake's answers before
// open_page.
class ExpensesPageTest : public CashFixture {
public:
    void open_page(std::optional<PosCashierIdentity> who = cashier()) {
        mount([] { return ExpensesPageBody(); }, who);
    }
    // A second name for the fixture's own pointer, not a copy. The base class is constructed
    // first, so the reference binds to a member that already exists.
    std::shared_ptr<fakes::FakeCashOutflows>& fake = outflows;
};

}  // namespace

TEST_F(ExpensesPageTest, NoOpenShiftEmptiesTheListsAndDisablesANewCashOut) {
    // Replaces the open shift the fixture sets up by default, and must come before open_page,
    // since the page asks for the shift as it loads.
    fake->shift = std::optional<Uuid>();
    open_page();
    EXPECT_TRUE(shows("No hay turno activo."));
    EXPECT_TRUE(shows("No hay gastos en este turno."));
    EXPECT_TRUE(disabled(button("+ Nueva salida")));
    // Without a shift there is nothing to list, so the page must not send the request at all.
    EXPECT_EQ(fake->expense_lists, 0);
}

TEST_F(ExpensesPageTest, ListsBothKindsAndTotalsOnlyTheActiveOnes) {
    // Each list holds one active and one voided record. The total is 15000 + 5000 = 20000; the
    // voided 9000 and 700 stay visible but are not added.
    fake->listed_expenses =
        std::vector<PosExpense>{expense("ee000000-0000-4000-8000-000000000001", "15000"),
                                expense("ee000000-0000-4000-8000-000000000002", "9000", 2)};
    fake->listed_refunds =
        std::vector<CustomerCreditRefund>{refund("4e000000-0000-4000-8000-000000000001", "5000"),
                                          refund("4e000000-0000-4000-8000-000000000002", "700", 2)};
    open_page();
    EXPECT_TRUE(shows("06/03/2025 09:05"));
    EXPECT_TRUE(shows("Adj."));
    EXPECT_TRUE(shows("Reembolsos de saldo a favor"));
    EXPECT_TRUE(shows("$20.000 → $15.000"));
    auto total = doc->find_by_text(doc->body(), "span", "$20.000");
    EXPECT_NE(total, 0u);
    // Two records of four are voided: each shows "Anulado" instead of its two actions.
    auto rows = doc->find_all(doc->body(), "tr");
    int voided_rows = 0;
    // A voided row is recognised by its struck-through style. A row without a class attribute
    // reads as an empty string and is not counted.
    for (auto r : rows)
        if (doc->attribute(r, "class").value_or("").find("line-through") != std::string::npos) ++voided_rows;
    EXPECT_EQ(voided_rows, 2);
    // Indexes start at 0: "Corregir" exists at 0 and 1 but not at 2, one for each active record.
    // "Imprimir" exists at 3, so all four records, voided ones included, can still be printed.
    EXPECT_NE(titled("Corregir", 1), 0u);
    EXPECT_EQ(titled("Corregir", 2), 0u);
    EXPECT_NE(titled("Imprimir", 3), 0u);
}

TEST_F(ExpensesPageTest, AFailedExpenseListKeepsTheRefundsAndShowsTheError) {
    // The two lists are loaded separately: one fails here while the other answers, and the failure
    // must not hide the refunds or block a new cash-out.
    fake->listed_expenses = tl::unexpected(PosError::network("sin red"));
    fake->listed_refunds =
        std::vector<CustomerCreditRefund>{refund("4e000000-0000-4000-8000-000000000001", "5000")};
    open_page();
    EXPECT_TRUE(shows(quillmark_ui::core::error::pos_user_error_message(PosError::network("sin red"))));
    EXPECT_TRUE(shows("Reembolsos de saldo a favor"));
    EXPECT_FALSE(disabled(button("+ Nueva salida")));
}

TEST_F(ExpensesPageTest, RolesDecideWhoStaysAndWhoSeesTheWayBack) {
    // This role alone may not use the page and is sent to the point of sale.
    open_page(cashier({"Cajero POS"}));
    EXPECT_EQ(last_path(), "/pos");
    root.dispose();
    // The fake page outlives the disposed tree, so its history is cleared before the next mount is
    // checked for having no redirect.
    page->history.clear();

    open_page(cashier({"cajero gasto"}));
    EXPECT_EQ(button("Volver al POS"), 0u);
    EXPECT_TRUE(page->history.empty());
    // The count runs across the mounts of this test. It is 1 after the second mount, which shows
    // that the redirected cashier caused no request.
    EXPECT_EQ(fake->expense_lists, 1);
    root.dispose();

    open_page(std::nullopt);  // nobody signed in: no load, no redirect, still loading
    EXPECT_EQ(fake->expense_lists, 1);
    EXPECT_TRUE(shows("Cargando gastos…"));
    EXPECT_TRUE(page->history.empty());
}

TEST_F(ExpensesPageTest, VoucherSearchRefusesBlanksExplainsAMissAndOpensAHit) {
    open_page();
    auto search = field("Número de gasto o escaneo…");
    // Blanks are refused before any request goes out, which the empty list of searched numbers
    // confirms.
    type(search, "   ");
    click(button("Buscar"));
    EXPECT_TRUE(shows("Ingresa o escanea el número del comprobante."));
    EXPECT_TRUE(fake->searched.empty());

    type(search, " CE-9 ");
    // Enter starts the same search as the button, which suits a scanner that ends its input with
    // that key. The number is sent trimmed, as "CE-9".
    doc->dispatch(search, "keydown", {.key = "Enter"});
    // A raw dispatch does not wait for the search to finish, unlike the fixture's type() and
    // submit(), so the page is settled here.
    settle();
    EXPECT_EQ(fake->searched, std::vector<std::string>{"CE-9"});
    EXPECT_TRUE(shows("No se encontró un gasto con ese número."));

    // The typed number stayed: the next search sends it again.
    fake->found = expense("ee000000-0000-4000-8000-000000000003", "4200");
    click(button("Buscar"));
    EXPECT_EQ(fake->searched, (std::vector<std::string>{"CE-9", "CE-9"}));
    EXPECT_TRUE(shows("Comprobante de gasto"));
    // A hit empties the field, ready for the next scan, whereas a miss leaves the number for a
    // retry.
    EXPECT_EQ(std::get<std::string>(*doc->property(search, "value")), "");
    // No expenses are listed in this test, so the print button found here is the voucher's.
    click(button("Imprimir"));
    EXPECT_EQ(page->prints, 1);
    click(button("Cerrar"));
    EXPECT_FALSE(shows("Comprobante de gasto"));
}

TEST_F(ExpensesPageTest, AFailedVoidKeepsTheConfirmationAndASuccessReloads) {
    fake->listed_expenses = std::vector<PosExpense>{expense("ee000000-0000-4000-8000-000000000001", "15000")};
    // The answers are used in order: the first attempt is refused with a conflict, the second
    // returns the record as voided.
    fake->expense_voids = {tl::unexpected(PosError::http(409, "El comprobante ya está anulado.")),
                           expense("ee000000-0000-4000-8000-000000000001", "15000", 2)};
    open_page();
    // Two buttons share the word: titled() finds the row's icon by its title, and button() finds
    // the one in the confirmation by its text.
    click(titled("Anular"));
    EXPECT_TRUE(
        shows("Se generará un asiento de reversa. El historial se conserva como anulado. ¿Continuar?"));
    click(button("Anular"));
    EXPECT_TRUE(shows("El comprobante ya está anulado."));
    // The confirmation stays open with the error, so the user can try again without finding the
    // row anew, and the list is not reloaded because nothing changed.
    EXPECT_NE(button("Anular"), 0u);
    EXPECT_EQ(fake->expense_lists, 1);

    click(button("Anular"));
    EXPECT_EQ(fake->voided_expenses.size(), 2u);
    // The list still offers its icon titled "Anular", but no button with that text remains, so the
    // confirmation has closed.
    EXPECT_EQ(button("Anular"), 0u);
    EXPECT_EQ(fake->expense_lists, 2);
}

}  // namespace expenses_page_test
