// The cash receipts page and the add-receipt dialog: the applied-invoices column, the
// total of the active receipts, an advance and an invoice payment, the lookup by invoice
// number, and the voucher printed after a save.
#include "ui/pages/receipts_page.hpp"

#include <gtest/gtest.h>

#include "cash_fixture.hpp"
#include "core/error.hpp"
#include "toolkit/async/timers.hpp"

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
using quillmark_ui::infrastructure::storage::shift_store::ShiftLocal;

namespace {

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

struct Fake {
    Result<std::vector<PosReceipt>> receipts = std::vector<PosReceipt>{};
    Result<ShiftInvoiceSummary> invoice = tl::unexpected(PosError::http(404, ""));
    std::vector<ReceiptInput> created;
    std::vector<std::pair<Uuid, Uuid>> printed;  // receipt, shift
    int lists = 0;
    std::vector<CustomerSummary> found = {customer(customer_id, "Ana Gómez")};
    std::optional<Uuid> slow_customer;  // whose pending invoices answer 2.5 s late
    std::vector<bool> corrected_after_void;
    std::vector<Result<PosReceipt>> corrections;  // in order; success when missing
};

// pending_for: Ana's invoice, nothing for anyone else; the slow customer's answer comes late.
quillmark_ui::infrastructure::Task<Result<std::vector<PendingInvoiceSummary>>> pending_for(
    std::shared_ptr<Fake> f, Uuid customer) {
    if (f->slow_customer == customer) co_await toolkit::async::sleep(std::chrono::milliseconds(2500));
    co_return customer == customer_id ? std::vector<PendingInvoiceSummary>{pending()}
                                      : std::vector<PendingInvoiceSummary>{};
}

ReceiptsServices services(std::shared_ptr<Fake> f) {
    ReceiptsServices s;
    s.active_shift = [] {
        return answer(Result<std::optional<ShiftLocal>>(ShiftLocal{shift_id, {}, {}, {}, {}, {}, {}}));
    };
    s.list_receipts = [f](Uuid) {
        ++f->lists;
        return answer(f->receipts);
    };
    s.void_receipt = [](Uuid) { return answer(Result<PosReceipt>(PosReceipt{})); };
    s.print_voucher = [f](PosReceipt r, Uuid shift) {
        f->printed.emplace_back(r.customer_receipt_voucher_id, shift);
    };
    s.dialog.pending_invoices = [f](Uuid customer) { return pending_for(f, customer); };
    s.dialog.create = [f](ReceiptInput in) {
        f->created.push_back(in);
        return answer(Result<PosReceipt>(receipt("7e000000-0000-4000-8000-000000000009", "40000")));
    };
    s.dialog.correct = [f](Uuid, ReceiptInput in, bool old_voided) {
        f->created.push_back(in);
        f->corrected_after_void.push_back(old_voided);
        const std::size_t n = f->corrected_after_void.size() - 1;
        auto created = n < f->corrections.size()
                           ? f->corrections[n]
                           : Result<PosReceipt>(receipt("7e000000-0000-4000-8000-000000000009", "40000"));
        return answer(quillmark_ui::application::correction::Correction<PosReceipt>{true, created});
    };
    s.dialog.search_customers =
        [f](std::shared_ptr<quillmark_ui::application::debounced_search::DebouncedSearch>, std::string) {
            return answer(Result<std::optional<std::vector<CustomerSummary>>>(f->found));
        };
    s.dialog.find_invoice = [f](std::string) { return answer(f->invoice); };
    return s;
}

class ReceiptsTest : public CashFixture {
public:
    void open_page() {
        mount([this] { return ReceiptsPageBody(services(fake)); });
    }
    void open_dialog() { click(button("+ Nuevo cobro")); }
    std::shared_ptr<Fake> fake = std::make_shared<Fake>();
};

}  // namespace

TEST(AppliedInvoicesText, NamesEachApplicationOrTheAdvance) {
    auto r = receipt("7e000000-0000-4000-8000-000000000001", "30000");
    r.applied_invoices = {CashReceiptInvoiceApplication{invoice_id, "FV-1", dec("10000"), {}, dec("0")},
                          CashReceiptInvoiceApplication{invoice_id, "FV-2", dec("20000"), {}, dec("5000")}};
    EXPECT_EQ(applied_invoices_text(r),
              "FV-1: aplicado $10.000 · pendiente $0; FV-2: aplicado $20.000 · pendiente $5.000");
    r.applied_invoices.clear();
    r.receipt_type = "anticipo";
    EXPECT_EQ(applied_invoices_text(r), "Anticipo");
    r.receipt_type = "Abono";
    EXPECT_EQ(applied_invoices_text(r), "—");
    r.customer_advance_id = customer_id;
    EXPECT_EQ(applied_invoices_text(r), "Anticipo");
}

TEST_F(ReceiptsTest, TotalLeavesOutVoidedReceipts) {
    fake->receipts = std::vector<PosReceipt>{receipt("7e000000-0000-4000-8000-000000000001", "30000"),
                                             receipt("7e000000-0000-4000-8000-000000000002", "12000", 2)};
    open_page();
    EXPECT_TRUE(shows("Total cobros (activos)$30.000"));
    EXPECT_TRUE(shows("Anulado"));
    EXPECT_EQ(titled("Corregir", 1), 0u);
}

TEST_F(ReceiptsTest, AnAdvanceGetsItsDescriptionAndAnInvoicePaymentItsOwn) {
    open_page();
    open_dialog();
    type(field("Buscar cliente por nombre o documento…"), "an");
    click(option_named("Ana Gómez"));
    EXPECT_TRUE(shows("FV-900"));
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
    EXPECT_EQ(fake->lists, 2);

    open_dialog();
    type(field("Buscar cliente por nombre o documento…"), "an");
    click(option_named("Ana Gómez"));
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
    ShiftInvoiceSummary walk_in;
    walk_in.sales_invoice_id = invoice_id;
    walk_in.invoice_number = "FV-900";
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
    found.customer_name = "  ";
    fake->invoice = found;
    type(field("Ej: Abono factura pendiente…"), "lo que escribí");
    type(number, "FV-900");
    click(button("Buscar"));
    EXPECT_TRUE(shows("Cliente"));
    EXPECT_EQ(std::get<std::string>(*doc->property(field("Ej: 150000"), "value")), "40000");
    EXPECT_EQ(std::get<std::string>(*doc->property(field("Ej: Abono factura pendiente…"), "value")),
              "Abono factura FV-900");
    EXPECT_EQ(std::get<std::string>(*doc->property(number, "value")), "");
}

// A list of pending invoices that answers late belongs to the customer it was asked for:
// chosen, removed and replaced meanwhile, that customer's invoice is never offered (nor
// paid) under the new one.
TEST_F(ReceiptsTest, ALatePendingInvoiceListIsNotShownUnderAnotherCustomer) {
    fake->found = {customer(customer_id, "Ana Gómez"), customer(bruno_id, "Bruno Díaz")};
    fake->slow_customer = customer_id;
    open_page();
    open_dialog();
    type(field("Buscar cliente por nombre o documento…"), "an");
    click(option_named("Ana Gómez"));
    EXPECT_TRUE(shows("Cargando facturas…"));
    for (auto b : doc->find_all(doc->body(), "button"))
        if (doc->attribute(b, "aria-label") == std::string("Quitar cliente")) click(b);
    type(field("Buscar cliente por nombre o documento…"), "br");
    click(option_named("Bruno Díaz"));
    loop->advance(std::chrono::milliseconds(2500));
    settle();
    EXPECT_FALSE(shows("FV-900")) << text();
    EXPECT_TRUE(shows("Sin facturas pendientes — este cobro se registrará como anticipo."));
    type(field("Ej: 150000"), "5.000");
    submit();
    ASSERT_EQ(fake->created.size(), 1u);
    EXPECT_EQ(fake->created[0].customer_id, bruno_id);
    EXPECT_EQ(fake->created[0].invoice_id, std::nullopt);
}

// The old receipt was voided and the new one failed: the retry only creates, and closing
// the dialog then reloads the list, which shows what the shop holds.
TEST_F(ReceiptsTest, AFailedCorrectionRetriesOnlyTheNewReceiptAndClosingReloads) {
    auto old = receipt("7e000000-0000-4000-8000-000000000001", "30000");
    old.customer_id = customer_id;
    fake->receipts = std::vector<PosReceipt>{old};
    fake->corrections = {tl::unexpected(PosError::http(503, "Servicio no disponible.")),
                         tl::unexpected(PosError::http(503, "Servicio no disponible."))};
    open_page();
    ASSERT_EQ(fake->lists, 1);
    click(titled("Corregir"));
    submit();
    submit();
    EXPECT_EQ(fake->corrected_after_void, (std::vector<bool>{false, true}));
    EXPECT_EQ(fake->lists, 1);
    click(button("Cancelar"));
    EXPECT_EQ(fake->lists, 2);

    click(titled("Corregir"));
    submit();  // a new opening corrects afresh
    EXPECT_EQ(fake->corrected_after_void, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(fake->lists, 3);  // saved: reloaded once
}

}  // namespace receipts_test
