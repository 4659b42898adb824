// The shift's invoice pages: the sales page's totals and rows, its queued sales and day
// summary, and the invoices page's search and per-row reprint.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "../fakes/fake_shift_invoices.hpp"
#include "application/services.hpp"
#include "shift_pages_fixture.hpp"
#include "ui/pages/shift_invoices_page.hpp"
#include "ui/pages/shift_sales_page.hpp"

namespace shift_invoice_pages_test {

using namespace quillmark_ui::ui::pages;
using namespace shift_pages_test;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::domain::invoice::DailySummary;
using quillmark_ui::domain::invoice::ShiftInvoiceSummary;
using quillmark_ui::infrastructure::storage::sale_store::OfflineSale;
using quillmark_ui::infrastructure::storage::sale_store::OfflineSaleStatus;
using ShiftLocal = quillmark_ui::infrastructure::storage::shift_store::ShiftLocal;

namespace {

// Defaults describe an ordinary posted sale. The customer may be empty or blank, which the pages
// show as "Consumidor Final", and a void is made by passing another entry type and a negative
// total.
ShiftInvoiceSummary inv(const char* id, const char* number, const char* customer, const char* total,
                        const char* method, const char* entry = "sale", const char* status = "Posted") {
    ShiftInvoiceSummary s;
    s.sales_invoice_id = uuid(id);
    s.invoice_number = number;
    s.customer_name = customer;
    s.total = dec(total);
    s.payment_method = method;
    s.entry_type = entry;
    s.status = status;
    s.created_at = *DateTime::from_civil(2025, 3, 7, 14, 5, 0);
    return s;
}

// The grand total is 10000 + 5000 + 8000 - 10000 + 2000 = 15000. The void is left out of the
// count, giving 4 of 5, yet its negative amount is still added. The cancelled invoice counts and
// adds like any other.
TEST(ShiftSalesTotals, VoidsAddTheirTotalsButAreNotCountedAndMethodsMatchExactly) {
    auto t = compute_totals(
        {inv("11111111-1111-4111-8111-111111111111", "FV-1", "", "10000", "Cash"),
         inv("22222222-2222-4222-8222-222222222222", "FV-2", "", "5000", "cash"),
         inv("33333333-3333-4333-8333-333333333333", "FV-3", "", "8000", " Tarjeta "),
         inv("44444444-4444-4444-8444-444444444444", "FV-1", "", "-10000", "Cash", "void"),
         inv("55555555-5555-4555-8555-555555555555", "FV-4", "", "2000", "Transfer", "sale", "Cancelled")});
    EXPECT_EQ(t.count, 4);
    EXPECT_EQ(t.grand, dec("15000"));
    // "Cash" nets to zero, 10000 - 10000. The 5000 paid as "cash" does not match because letter
    // case matters, and goes to the other methods instead.
    EXPECT_EQ(t.cash, dec("0"));
    EXPECT_EQ(t.other, dec("5000"));
    // " Tarjeta " has spaces around it and still lands under card, so the text is trimmed before
    // it is compared.
    EXPECT_EQ(t.card, dec("8000"));
    EXPECT_EQ(t.transfer, dec("2000"));
    // Labels follow the same rule as the totals: trimmed, case-sensitive, with names in English
    // and Spanish accepted. Whatever is not recognised, such as "Nequi", becomes "Otro".
    struct Case {
        const char* text;
        const char* label;
    } labels[] = {{"Efectivo", "Efectivo"},
                  {"cash", "Otro"},
                  {"Card", "Tarjeta"},
                  {"OnlineTransfer", "Transferencia"},
                  {" Transferencia ", "Transferencia"},
                  {"Nequi", "Otro"}};
    for (const auto& c : labels) EXPECT_EQ(method_label(c.text), c.label) << c.text;
}

using Fake = fakes::FakeShiftInvoices;

class ShiftInvoicePagesTest : public ShiftPagesFixture {
protected:
    // mount_with_fake: `page` over the fake.
    void mount_with_fake(toolkit::dom::Node (*page)()) {
        // The parameter hides the fixture's own `page`, so inside this lambda the name means the
        // function to mount. It is captured by value, and the service is provided before it is
        // called.
        mount_page([this, page] {
            quillmark_ui::application::services::provide_service<
                quillmark_ui::application::shift_invoices::ShiftInvoices>(fake);
            return page();
        });
    }
    std::shared_ptr<Fake> fake = std::make_shared<Fake>();
};

TEST_F(ShiftInvoicePagesTest, SalesPageRowsTotalsAndQueue) {
    // The two-space customer tests that a blank name is treated as missing, and the seller is
    // added after it in the row.
    auto cancelled =
        inv("55555555-5555-4555-8555-555555555555", "FV-4", "  ", "2000", "Card", "sale", "Cancelled");
    cancelled.seller_name = "Pedro";
    auto annul = inv("44444444-4444-4444-8444-444444444444", "FV-1", "Ana", "-10000", "Cash", "void");
    // A void names the invoice it reverses, which the row shows behind an arrow after the
    // customer.
    annul.related_invoice_number = "FV-1";
    fake->invoices = std::vector<ShiftInvoiceSummary>{
        inv("11111111-1111-4111-8111-111111111111", "FV-1", "Ana <b>", "10000", "Cash"), annul, cancelled};
    // One sale of each kind goes in the queue because the retry button depends on the status. The
    // pending one has no notes, so its row falls back to "Consumidor Final".
    OfflineSale pending, synced;
    pending.local_id = uuid("abcdef12-0000-4000-8000-000000000001");
    pending.status = OfflineSaleStatus::Pending;
    pending.totals_json = R"({"total":"7000"})";
    pending.created_at = *DateTime::from_civil(2025, 3, 7, 9, 15, 0);
    synced.local_id = uuid("bbbbbbbb-0000-4000-8000-000000000002");
    synced.status = OfflineSaleStatus::Synced;
    fake->queue = std::vector<OfflineSale>{pending, synced};
    mount_with_fake(ShiftSalesPage);

    EXPECT_TRUE(shows("FV-1Ana <b>$10.000CajaEfectivo14:05")) << text();
    EXPECT_TRUE(shows("FV-1Ana → FV-1-$10.000AnulaciónEfectivo14:05")) << text();
    EXPECT_TRUE(shows("FV-4AnuladaConsumidor Final · Pedro$2.000CajaTarjeta14:05")) << text();
    EXPECT_TRUE(doc->find_all(doc->body(), "b").empty());
    // Two invoices count, the sale and the cancelled one. Cash is 10000 - 10000 = 0, the cancelled
    // card payment of 2000 remains, and that is the grand total.
    EXPECT_TRUE(shows("Facturas2Efectivo$0Tarjeta$2.000Transferencia$0Gran total$2.000")) << text();
    EXPECT_EQ(doc->find_all(doc->body(), "tr").size(), 4u);  // header and three rows
    EXPECT_EQ(fake->refreshes, 1);

    // A queued sale has no invoice number yet, so the first eight characters of its local id
    // identify it.
    EXPECT_TRUE(shows("Pendienteabcdef12Consumidor Final$7.000 · 07/03 09:15Reintentar")) << text();
    EXPECT_TRUE(shows("Sincronizadabbbbbbbb")) << text();
    EXPECT_EQ(buttons("Reintentar").size(), 1u);  // a synced sale has none
    click(buttons("Reintentar").at(0));
    EXPECT_EQ(fake->retried, std::vector<Uuid>{pending.local_id});
    // One refresh came from the mount and the second follows the retry.
    EXPECT_EQ(fake->refreshes, 2);

    // Two rows print (the void entry has no button).
    std::vector<toolkit::dom::NodeId> prints;
    // These buttons are found by their aria-label, unlike the retry buttons, which are found by
    // their text.
    for (auto b : doc->find_all(doc->body(), "button"))
        if (doc->attribute(b, "aria-label") == std::string("Imprimir")) prints.push_back(b);
    ASSERT_EQ(prints.size(), 2u);
    click(prints[0]);
    click(prints[1]);
    EXPECT_EQ(fake->reprinted.size(), 2u);
}

// The summary is fetched the first time it is opened. Hiding it and showing it again uses the data
// already loaded, so the fake counts a single request after three clicks.
TEST_F(ShiftInvoicePagesTest, SalesPageDaySummaryLoadsOnce) {
    DailySummary d;
    d.invoice_count = 3;
    d.total = dec("45000");
    quillmark_ui::domain::invoice::PaymentBreakdownItem m;
    m.payment_method_name = "Efectivo";
    m.account_code = "110505";
    m.account_name = "Caja general";
    m.amount = dec("45000");
    d.by_payment_method = {m};
    quillmark_ui::domain::invoice::DailySellerBreakdown s;
    s.seller_name = "Laura";
    s.invoice_count = 3;
    s.total = dec("45000");
    d.by_seller = {s};
    fake->summary = d;
    mount_with_fake(ShiftSalesPage);
    EXPECT_TRUE(shows("Aún no se han cobrado facturas en este turno."));
    click(button("Resumen del día"));
    EXPECT_TRUE(shows("Gran total del día$45.000")) << text();
    // The account code and name are added in parentheses after the method when the breakdown
    // carries them.
    EXPECT_TRUE(shows("Efectivo (110505 — Caja general)$45.000")) << text();
    EXPECT_TRUE(shows("Laura3 facturas$45.000")) << text();
    click(button("Ocultar resumen"));
    EXPECT_FALSE(shows("Gran total del día"));
    click(button("Resumen del día"));
    EXPECT_TRUE(shows("Gran total del día"));
    EXPECT_EQ(fake->summaries, 1);
}

// Runs three failures over both pages. A shift that cannot be read gives the same message as
// having no shift, while a failed invoice request adds the text of its error after a fixed
// beginning.
TEST_F(ShiftInvoicePagesTest, PagesWithoutAShiftOrServerSayWhy) {
    struct Case {
        Result<std::optional<ShiftLocal>> shift;
        Result<std::vector<ShiftInvoiceSummary>> invoices;
        const char* message;
    } cases[] = {
        {std::optional<ShiftLocal>(), std::vector<ShiftInvoiceSummary>{}, "No hay turno activo."},
        {tl::unexpected(PosError::message("x")), std::vector<ShiftInvoiceSummary>{}, "No hay turno activo."},
        {std::optional<ShiftLocal>(ShiftLocal{}), tl::unexpected(PosError::message("caído")),
         "No se pudieron cargar las facturas: caído"},
    };
    for (const auto& c : cases) {
        for (bool sales : {true, false}) {
            // Made anew for each page so that no answer or count from the previous mount is left
            // over.
            fake = std::make_shared<Fake>();
            fake->shift = c.shift;
            fake->invoices = c.invoices;
            // Both pages are plain functions of the same type, which lets the condition choose
            // between them.
            mount_with_fake(sales ? ShiftSalesPage : ShiftInvoicesPage);
            EXPECT_TRUE(shows(c.message)) << text();
            root.dispose();
        }
    }
}

// The search covers number and customer and ignores letter case, accented letters included:
// "ángela" finds "Ángela Ruiz". The typed text is not trimmed, so "fac-0001 " with its final space
// finds nothing.
TEST_F(ShiftInvoicePagesTest, InvoicesPageFiltersAsTypedAndReprintsEachRow) {
    auto order = inv("22222222-2222-4222-8222-222222222222", "FV-2", "Ángela Ruiz", "8000", "Nequi");
    // The source decides the origin column: "order" reads "Orden", while the row built without it
    // reads "Caja".
    order.source = "order";
    fake->invoices = std::vector<ShiftInvoiceSummary>{
        inv("11111111-1111-4111-8111-111111111111", "fac-0001", "", "10000", "Cash"), order};
    mount_with_fake(ShiftInvoicesPage);
    // This page shows the payment method as stored, "Cash", where the sales page would show the
    // label "Efectivo".
    EXPECT_TRUE(shows("fac-0001Consumidor Final$10.000CajaCashImprimir")) << text();
    EXPECT_TRUE(shows("FV-2Ángela Ruiz$8.000OrdenNequiImprimir")) << text();

    // The input is looked up once and used for every case, so it must remain the same node while
    // the rows below it change.
    auto search = doc->find_all(doc->body(), "input").at(0);
    struct Case {
        const char* typed;
        std::size_t rows;
    } cases[] = {{"FAC", 1}, {"ángela", 1}, {"fac-0001 ", 0}, {"zzz", 0}, {"", 2}};
    for (const auto& c : cases) {
        type_into(search, c.typed);
        // Each row has one print button, so counting the buttons counts the visible rows.
        EXPECT_EQ(buttons("Imprimir").size(), c.rows) << c.typed;
        if (c.rows == 0) {
            EXPECT_TRUE(shows("No hay facturas en este turno.")) << c.typed;
        }
    }

    // The last case typed an empty search, which brought both rows back. Reordering the cases
    // would leave fewer buttons to click.
    auto rows = buttons("Imprimir");
    click(rows.at(0));
    click(rows.at(1));
    EXPECT_EQ(fake->reprinted.size(), 2u);
    click(button("Actualizar"));
    // One fetch from the mount and one from the refresh button. Typing and reprinting added none,
    // so the filter works on the rows already loaded.
    EXPECT_EQ(fake->fetches, 2);
}

}  // namespace

}  // namespace shift_invoice_pages_test
