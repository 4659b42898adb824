// The cash receipts page and the add-receipt dialog: the applied-invoices column, the
// total of the active receipts, an advance and an invoice payment, the lookup by invoice
// number, the voucher printed after a save, and the checks of a receipt.
#include "ui/pages/receipts_page.hpp"

#include <gtest/gtest.h>

#include "cash_fixture.hpp"
#include "core/error.hpp"
#include "ui/components/pos/cash_movement_rules.hpp"

namespace receipts_test {

using namespace cash_test;
using namespace quillmark_ui::ui::pages;
using quillmark_ui::application::receipt_service::ReceiptInput;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::domain::customer::CustomerSummary;
using quillmark_ui::domain::invoice::ShiftInvoiceSummary;
using quillmark_ui::domain::receipt::CashReceiptInvoiceApplication;
using quillmark_ui::domain::receipt::PendingInvoiceSummary;
using quillmark_ui::domain::receipt::PosReceipt;

namespace {

// Shared by the receipts, the pending invoice and the customer list, so that a chosen customer
// leads to that invoice. invoice_id also serves as an account id that is in no cashier's list.
const Uuid customer_id = uuid("c1000000-0000-4000-8000-000000000001");
const Uuid invoice_id = uuid("f1000000-0000-4000-8000-000000000001");

PosReceipt receipt(const char* id, const char* amount, int status = 0) {
    PosReceipt r;
    r.customer_receipt_voucher_id = uuid(id);
    r.voucher_date = at(6, 11, 30);
    r.amount = dec(amount);
    r.status = status;
    r.customer_name = "Ana Gómez";
    return r;
}

// The amounts agree: 50000 in total less 10000 paid leaves 40000 pending, which the dialog
// proposes as the amount to collect.
PendingInvoiceSummary pending() {
    PendingInvoiceSummary p;
    p.sales_invoice_id = invoice_id;
    p.invoice_number = "FV-900";
    p.total_amount = dec("50000");
    p.amount_paid = dec("10000");
    p.amount_pending = dec("40000");
    return p;
}

const Uuid bruno_id = uuid("c2000000-0000-4000-8000-000000000002");

CustomerSummary customer(const Uuid& id, const char* name) {
    CustomerSummary c;
    c.id = id;
    c.name = name;
    return c;
}

// Follows the same order as the expenses tests: set the fake's answers, open the page, then open
// the dialog from the page's button.
class ReceiptsTest : public CashFixture {
public:
    void open_page() {
        fake->saved = receipt("7e000000-0000-4000-8000-000000000009", "40000");
        // Pending invoices exist for this one customer; another customer gets none and is
        // therefore charged an advance.
        fake->pending[customer_id] = {pending()};
        // A customer list the test has already set is kept, so a test that needs two customers
        // assigns them before this call.
        if (fake->customers.empty()) fake->customers = {customer(customer_id, "Ana Gómez")};
        mount([] { return ReceiptsPageBody(); });
    }
    void open_dialog() { click(button("+ Nuevo cobro")); }
    std::shared_ptr<fakes::FakeCashReceipts>& fake = receipts;
};

}  // namespace

TEST(AppliedInvoicesText, NamesEachApplicationOrTheAdvance) {
    auto r = receipt("7e000000-0000-4000-8000-000000000001", "30000");
    // In each application the third field is the amount applied and the last is what remains
    // pending. Several applications are joined with "; ".
    r.applied_invoices = {CashReceiptInvoiceApplication{invoice_id, "FV-1", dec("10000"), {}, dec("0")},
                          CashReceiptInvoiceApplication{invoice_id, "FV-2", dec("20000"), {}, dec("5000")}};
    EXPECT_EQ(applied_invoices_text(r),
              "FV-1: aplicado $10.000 · pendiente $0; FV-2: aplicado $20.000 · pendiente $5.000");
    r.applied_invoices.clear();
    // With no invoices applied the type decides, compared without regard to case: "anticipo" gives
    // "Anticipo", while "Abono" names no invoice and gives a dash.
    r.receipt_type = "anticipo";
    EXPECT_EQ(applied_invoices_text(r), "Anticipo");
    r.receipt_type = "Abono";
    EXPECT_EQ(applied_invoices_text(r), "—");
    // The type is still "Abono" here, so a link to an advance is enough by itself to label the
    // receipt an advance.
    r.customer_advance_id = customer_id;
    EXPECT_EQ(applied_invoices_text(r), "Anticipo");
}

TEST_F(ReceiptsTest, TotalLeavesOutVoidedReceipts) {
    fake->listed = std::vector<PosReceipt>{receipt("7e000000-0000-4000-8000-000000000001", "30000"),
                                           receipt("7e000000-0000-4000-8000-000000000002", "12000", 2)};
    open_page();
    EXPECT_TRUE(shows("Total cobros (activos)$30.000"));
    EXPECT_TRUE(shows("Anulado"));
    EXPECT_EQ(titled("Corregir", 1), 0u);
}

// The same dialog makes both kinds of receipt. What decides is whether an invoice was picked: the
// first save leaves FV-900 unpicked and is an advance, the second picks it.
TEST_F(ReceiptsTest, AnAdvanceGetsItsDescriptionAndAnInvoicePaymentItsOwn) {
    open_page();
    open_dialog();
    type(field("Buscar cliente por nombre o documento…"), "an");
    click(option_named("Ana Gómez"));
    EXPECT_TRUE(shows("FV-900"));
    // The dot groups thousands, so this is 25000. The account and method are not touched and come
    // from the cashier's single payment method.
    type(field("Ej: 150000"), "25.000");
    submit();
    ASSERT_EQ(fake->created.size(), 1u);
    EXPECT_EQ(fake->created[0].description, "Anticipo cliente");
    EXPECT_EQ(fake->created[0].invoice_id, std::nullopt);
    EXPECT_EQ(fake->created[0].amount, dec("25000"));
    EXPECT_EQ(fake->created[0].cash_account_id, cash_account);
    EXPECT_EQ(fake->created[0].payment_method_id, cash_method);  // "Transferencia" matches by account
    ASSERT_EQ(fake->printed.size(), 1u);  // the saved receipt's voucher opens by itself
    EXPECT_EQ(fake->printed[0].second, shift_id);
    // One load when the page opened and one after the save, so the new receipt appears in the
    // list.
    EXPECT_EQ(fake->lists, 2);

    open_dialog();
    type(field("Buscar cliente por nombre o documento…"), "an");
    click(option_named("Ana Gómez"));
    // The button's text is number, pending amount, total and paid run together. Picking it fills
    // in the amount, so the form is submitted without typing one and saves 40000.
    click(doc->find_by_text(doc->body(), "button", "FV-900$40.000Total: $50.000 · Pagado: $10.000"));
    submit();
    ASSERT_EQ(fake->created.size(), 2u);
    EXPECT_EQ(fake->created[1].description, "Abono factura FV-900");
    EXPECT_EQ(fake->created[1].invoice_id, invoice_id);
    EXPECT_EQ(fake->created[1].amount, dec("40000"));
}

TEST_F(ReceiptsTest, InvoiceLookupExplainsFailuresAndFillsTheInvoice) {
    open_page();
    open_dialog();
    auto number = field("Número o escaneo…");
    type(number, "  ");
    click(button("Buscar"));
    EXPECT_TRUE(shows("Ingresa o escanea el número de factura."));

    struct Case {
        Result<ShiftInvoiceSummary> answer;
        std::string expected;
    };
    // An invoice that exists but has no customer: the lookup succeeds, yet a receipt needs someone
    // to be charged, so the dialog refuses it.
    ShiftInvoiceSummary walk_in;
    walk_in.sales_invoice_id = invoice_id;
    walk_in.invoice_number = "FV-900";
    // A 404 gets a fixed sentence. For a 400 the message comes from the JSON "error" field if
    // there is one, otherwise from the body as it stands. A network failure is shown after a
    // prefix that says what was being attempted.
    const std::vector<Case> cases = {
        {tl::unexpected(PosError::http(404, "")), "No se encontró una factura con ese número."},
        {tl::unexpected(PosError::http(400, R"({"error":"Número mal formado"})")), "Número mal formado"},
        {tl::unexpected(PosError::http(400, "texto plano")), "texto plano"},
        {tl::unexpected(PosError::network("caída")),
         "No se pudo buscar la factura: " + PosError::network("caída").display()},
        {walk_in, "La factura no tiene cliente asociado; no se puede cobrar."},
    };
    for (const auto& c : cases) {
        fake->invoice = c.answer;
        type(number, "FV-900");
        click(button("Buscar"));
        EXPECT_TRUE(shows(c.expected)) << c.expected;
    }

    ShiftInvoiceSummary found = walk_in;
    found.customer_id = customer_id;
    // A name of blanks counts as missing, so the dialog shows the generic "Cliente" in its place.
    found.customer_name = "  ";
    fake->invoice = found;
    // Typed before the lookup to show that a found invoice replaces the description the user had
    // written.
    type(field("Ej: Abono factura pendiente…"), "lo que escribí");
    type(number, "FV-900");
    click(button("Buscar"));
    EXPECT_TRUE(shows("Cliente"));
    // The invoice found sets no amount here; 40000 is the pending amount listed for this customer
    // under the same invoice id. The field holds it without a thousands separator.
    EXPECT_EQ(std::get<std::string>(*doc->property(field("Ej: 150000"), "value")), "40000");
    EXPECT_EQ(std::get<std::string>(*doc->property(field("Ej: Abono factura pendiente…"), "value")),
              "Abono factura FV-900");
    EXPECT_EQ(std::get<std::string>(*doc->property(number, "value")), "");
}

// A list of pending invoices that answers late belongs to the customer it was asked for:
// chosen, removed and replaced meanwhile, that customer's invoice is never offered (nor
// paid) under the new one.
TEST_F(ReceiptsTest, ALatePendingInvoiceListIsNotShownUnderAnotherCustomer) {
    fake->customers = {customer(customer_id, "Ana Gómez"), customer(bruno_id, "Bruno Díaz")};
    // The fake holds back the list of this customer alone for the delay below. Time passes only
    // when the test advances the loop, so the late answer can be placed exactly.
    fake->late = customer_id;
    fake->delay = std::chrono::milliseconds(2500);
    open_page();
    open_dialog();
    type(field("Buscar cliente por nombre o documento…"), "an");
    click(option_named("Ana Gómez"));
    EXPECT_TRUE(shows("Cargando facturas…"));
    // The remove button has no text to search by, so it is found by its accessible label.
    for (auto b : doc->find_all(doc->body(), "button"))
        if (doc->attribute(b, "aria-label") == std::string("Quitar cliente")) click(b);
    type(field("Buscar cliente por nombre o documento…"), "br");
    click(option_named("Bruno Díaz"));
    // Ana's list arrives now, after Bruno was chosen. If the dialog did not check whom the answer
    // is for, FV-900 would appear under him.
    loop->advance(std::chrono::milliseconds(2500));
    settle();
    EXPECT_FALSE(shows("FV-900")) << text();
    EXPECT_TRUE(shows("Sin facturas pendientes — este cobro se registrará como anticipo."));
    type(field("Ej: 150000"), "5.000");
    submit();
    ASSERT_EQ(fake->created.size(), 1u);
    // The saved receipt goes to the new customer with no invoice, so nothing of the earlier choice
    // is left in the form.
    EXPECT_EQ(fake->created[0].customer_id, bruno_id);
    EXPECT_EQ(fake->created[0].invoice_id, std::nullopt);
}

// The old receipt was voided and the new one failed: the retry only creates, and closing
// the dialog then reloads the list, which shows what the shop holds.
TEST_F(ReceiptsTest, AFailedCorrectionRetriesOnlyTheNewReceiptAndClosingReloads) {
    auto old = receipt("7e000000-0000-4000-8000-000000000001", "30000");
    // The dialog fills itself from the old receipt, and a receipt without a customer fails the
    // checks, so the id is needed for the bare submit below to go through.
    old.customer_id = customer_id;
    fake->listed = std::vector<PosReceipt>{old};
    // One failure for each of the first two submits; the third correction finds none left and
    // succeeds.
    fake->corrections = {tl::unexpected(PosError::http(503, "Servicio no disponible.")),
                         tl::unexpected(PosError::http(503, "Servicio no disponible."))};
    open_page();
    ASSERT_EQ(fake->lists, 1);
    click(titled("Corregir"));
    submit();
    submit();
    // The recorded flag tells whether the old receipt was already voided. The first attempt voids
    // and creates (false); the retry must not void a second time (true).
    EXPECT_EQ(fake->corrected_after_void, (std::vector<bool>{false, true}));
    // Both failures leave the dialog open, and the list behind it waits until the dialog is
    // closed.
    EXPECT_EQ(fake->lists, 1);
    click(button("Cancelar"));
    EXPECT_EQ(fake->lists, 2);

    click(titled("Corregir"));
    submit();  // a new opening corrects afresh
    EXPECT_EQ(fake->corrected_after_void, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(fake->lists, 3);  // saved: reloaded once
}

}  // namespace receipts_test

namespace receipts_test {

using quillmark_ui::ui::components::pos::cash_movement_rules::check_receipt;
using quillmark_ui::ui::components::pos::cash_movement_rules::ReceiptDraft;

// The checks alone: a customer and an account of the list; a blank description names the kind.
TEST(CheckReceipt, NeedsACustomerAndAListedAccountAndNamesABlankDescription) {
    // The draft starts complete except for a customer and an account, and each step supplies one
    // piece, so the checks are met one at a time.
    ReceiptDraft draft;
    draft.amount = "25.000";
    draft.date = "2025-03-06";
    draft.method_label = "Efectivo";
    draft.methods = cashier().allowed_payment_methods;
    draft.warehouse_id = store_one;
    EXPECT_EQ(check_receipt(draft).error(), "Seleccione el cliente.");
    draft.customer_id = customer_id;
    // An id that belongs to none of the cashier's methods, so the account is refused even though
    // one was given.
    draft.source_account_id = invoice_id;
    EXPECT_EQ(check_receipt(draft).error(), "Seleccione la cuenta / origen del cobro de la lista.");
    draft.source_account_id = cash_account;
    auto advance = check_receipt(draft);
    ASSERT_TRUE(advance);
    EXPECT_EQ(advance->description, "Anticipo cliente");
    EXPECT_EQ(advance->amount, dec("25000"));
    // The draft holds only the invoice's id, not its number, so the default description is the
    // general "Abono a factura".
    draft.invoice_id = invoice_id;
    EXPECT_EQ(check_receipt(draft)->description, "Abono a factura");
    // A description that is not blank is kept as written, whatever the kind of receipt.
    draft.description = "Abono FV-900";
    EXPECT_EQ(check_receipt(draft)->description, "Abono FV-900");
}

}  // namespace receipts_test
