// The close-of-day page: the report's figures (local sales, the server's report, expenses,
// receipts, returns), the close with a counted cash, the upload gate on closing, and which
// print area each print button prints.
#include "ui/pages/shift_report_page.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fakes/fake_shift_report.hpp"
#include "application/services.hpp"
#include "shift_pages_fixture.hpp"
#include "ui/layouts/shift_guard.hpp"
#include "ui/pages/shift_report_sections.hpp"
#include "ui/pages/shift_report_totals.hpp"

namespace shift_report_page_test {

using namespace quillmark_ui::ui::pages;
using namespace shift_pages_test;
using quillmark_ui::application::shift_cash_balance::ShiftCashBalance;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::domain::shift::ShiftState;
using quillmark_ui::infrastructure::storage::sale_store::OfflineSaleStatus;
using quillmark_ui::infrastructure::storage::sale_store::SaleCounts;
using ShiftLocal = quillmark_ui::infrastructure::storage::shift_store::ShiftLocal;

namespace {

// The totals stay raw JSON text, as LocalReport::from_sales has to read them itself.
OfflineSale sale(const char* method, const char* totals_json, OfflineSaleStatus status) {
    OfflineSale s;
    s.payment_method = method;
    s.totals_json = totals_json;
    s.status = status;
    return s;
}

// Sets only the two figures that decide whether the server's report counts; the class totals and
// the breakdown are left for each test to fill.
ShiftReportRemote remote(std::int64_t sales, const char* grand) {
    ShiftReportRemote r;
    r.sales_count = sales;
    r.grand_total = dec(grand);
    return r;
}

// Case and outer spaces do not matter, and a part of a word can be enough: "efe" is cash and
// "TDEB-01" a card. "Crédito" alone is Other, although "Tarjeta crédito" counts as a card further
// down: it is the card word that decides.
TEST(ShiftReportTotals, PaymentTextsFallIntoTheirClass) {
    struct Case {
        const char* method;
        PaymentClass expected;
    } cases[] = {
        {"Efectivo", PaymentClass::Cash},
        {"efe", PaymentClass::Cash},
        {" cash ", PaymentClass::Cash},
        {"Tarjeta débito", PaymentClass::Card},
        {"TDEB-01", PaymentClass::Card},
        {"Nequi", PaymentClass::Transfer},
        {"OnlineTransfer", PaymentClass::Transfer},
        {"PSE", PaymentClass::Transfer},
        {"Crédito", PaymentClass::Other},
        {"", PaymentClass::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(classify_payment(c.method), c.expected) << c.method;
}

// A total may be a JSON number or a string holding a number. Whatever else is there gives zero
// rather than an error, so one bad sale cannot stop the report. The string is not trimmed: "
// 15000" gives 0, not 15000.
TEST(ShiftReportTotals, TheTotalOfASaleIsReadOrIsZero) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"total":15000})", "15000"},
        {R"({"total":"15000.50"})", "15000.50"},
        {R"({"total":1234.5})", "1234.5"},
        {R"({"subtotal":5})", "0"},
        {R"({"total":null})", "0"},
        {R"({"total":true})", "0"},
        {R"({"total":[1]})", "0"},
        {R"({"total":{"v":1}})", "0"},
        {R"({"total":" 15000"})", "0"},
        {R"({"total":"mil"})", "0"},
        {"", "0"},
        {"   ", "0"},
        {"[1,2]", "0"},
        {"no es json", "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_total(c.json), dec(c.expected)) << c.json;
}

// One sale for each status, with Synced twice, and two spellings of cash that must land in the
// same sum.
TEST(ShiftReportTotals, LocalReportAddsWholeTotalsByClassAndCountsByStatus) {
    auto r = LocalReport::from_sales({
        sale("Cash", R"({"total":"10000.25"})", OfflineSaleStatus::Synced),
        sale("Efectivo", R"({"total":5000})", OfflineSaleStatus::Pending),
        sale("Card", R"({"total":"20000"})", OfflineSaleStatus::Syncing),
        sale("Nequi", R"({"total":"3000"})", OfflineSaleStatus::Failed),
        sale("Mixto", R"({"total":"700"})", OfflineSaleStatus::Synced),
    });
    // Cash is 10000.25 + 5000 = 15000.25, with the cents kept; "Mixto" matches no class and goes
    // to the last one, Other.
    EXPECT_EQ(r.totals, (ClassTotals{dec("15000.25"), dec("20000"), dec("3000"), dec("700")}));
    EXPECT_EQ(r.grand_total(), dec("38700.25"));
    EXPECT_EQ(r.sales, 5);
    // Pending and Syncing together are the sales not uploaded. With 2 uploaded and 1 failed they
    // make up the 5 sales, so each sale is counted under one status.
    EXPECT_EQ(r.not_uploaded, 2);
    EXPECT_EQ(r.uploaded, 2);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(LocalReport::from_sales({}).grand_total(), dec("0"));
}

// The server's report is used when it has a sales count or a grand total other than zero. Then its
// breakdown by payment method goes first, and its four class totals serve when there is no
// breakdown.
TEST(ShiftReportTotals, TheServerWinsOnlyOnceItHasSales) {
    LocalReport local;
    local.totals = {dec("100"), dec("200"), dec("300"), dec("400")};

    auto empty = remote(0, "0");
    // A class total alone does not make the report count: with no sales and a zero grand total,
    // this 999 must not reach the result.
    empty.cash_total = dec("999");
    EXPECT_FALSE(use_remote_totals(empty));
    EXPECT_EQ(resolve_payment_totals(local, empty), local.totals);
    EXPECT_EQ(resolve_payment_totals(local, std::nullopt), local.totals);
    // No sales but a grand total of 10 is enough for the server's figures to be used.
    EXPECT_TRUE(use_remote_totals(remote(0, "10")));

    // No breakdown here, so the four class totals are taken as they are.
    auto flat = remote(3, "60");
    flat.cash_total = dec("10");
    flat.card_total = dec("20");
    flat.online_transfer_total = dec("25");
    flat.other_total = dec("5");
    EXPECT_EQ(resolve_payment_totals(local, flat), (ClassTotals{dec("10"), dec("20"), dec("25"), dec("5")}));

    auto broken_down = flat;
    PaymentBreakdownItem cash, card, nequi, bono;
    cash.payment_method_name = "Efectivo";
    cash.amount = dec("7");
    card.payment_method_name = "Tarjeta crédito";
    card.amount = dec("8");
    nequi.payment_method_name = "Nequi";
    nequi.amount = dec("9");
    bono.payment_method_name = "Bono regalo";
    bono.amount = dec("1");
    // Cash is listed twice to show that items of one class are added: 7 + 7 = 14. The flat totals
    // are still set to 10, 20, 25 and 5, so a result of 14, 8, 9 and 1 can only come from the
    // breakdown.
    broken_down.payment_breakdown = {cash, card, nequi, bono, cash};
    EXPECT_EQ(resolve_payment_totals(local, broken_down),
              (ClassTotals{dec("14"), dec("8"), dec("9"), dec("1")}));
}

using Fake = fakes::FakeShiftReport;

// The id and the opening time are fixed because tests compare them: the report's heading must read
// 07/03/2025 13:05. Pass "0" as the initial cash to have the page take the server's.
ShiftLocal open_shift(const char* initial = "50000") {
    ShiftLocal s;
    s.id = uuid("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
    s.opened_at = *DateTime::from_civil(2025, 3, 7, 13, 5, 0);
    s.initial_cash = dec(initial);
    return s;
}

// The figures agree with each other: 50000 of base and 120000 of cash sales make 170000 expected,
// and 169000 counted leaves -1000. The page shows the status "shortage" as "Faltante".
PosShiftCloseVoucher voucher() {
    PosShiftCloseVoucher v;
    v.voucher_number = "CT-7";
    v.square_status = "shortage";
    v.register_name = "Caja 1";
    v.cash_sales = dec("120000");
    v.total_sales = dec("150000");
    v.expected_cash = dec("170000");
    v.actual_cash = dec("169000");
    v.discrepancy = dec("-1000");
    return v;
}

// Each test fills the fake first and mounts the page afterwards, since the page reads its figures
// while it opens. The fake then tells what the page asked for.
class ShiftReportPageTest : public ShiftPagesFixture {
protected:
    void open_page() {
        mount_page([this] { return page_with_fake(); });
    }
    // open_guarded: the page under the shift guard, with an open shift resolved.
    void open_guarded() {
        // Runs before ShiftGuard is built, so the guard finds a shift already open and resolved
        // and shows the page below it.
        before_page = [](quillmark_ui::state::app_state::PosContext& c) {
            c.session.mark_shift_open();
            c.session.mark_shift_resolved();
        };
        mount_page(
            [this] { return quillmark_ui::ui::layouts::ShiftGuard([this] { return page_with_fake(); }); });
    }
    toolkit::dom::Node page_with_fake() {
        // The service has to be provided before the body is built, as the body looks it up. The
        // member is read at mount time, so a test may put in a new fake between two mounts.
        quillmark_ui::application::services::provide_service<
            quillmark_ui::application::shift_report::ShiftReport>(fake);
        return ShiftReportPageBody();
    }
    // The counted cash is the first input of the page. 0 means there is no input, which the tests
    // use to tell that the close form is not shown.
    toolkit::dom::NodeId counted_field() const {
        auto inputs = doc->find_all(doc->body(), "input");
        return inputs.empty() ? 0 : inputs[0];
    }
    // The notes are typed even when empty, so each call sets both fields again and nothing is left
    // from an earlier try. The form must be on the page: at(0) throws without a textarea.
    void close_with(const std::string& counted, const std::string& notes = "") {
        type_into(counted_field(), counted);
        type_into(doc->find_all(doc->body(), "textarea").at(0), notes);
        click(button("Cerrar turno"));
    }
    std::string report_text() const { return doc->text_content(by_id("pos-shift-report-print-area")); }

    // Shared with the page, so a test can read the recorded closes and flushes after the clicks.
    std::shared_ptr<Fake> fake = std::make_shared<Fake>();
};

// The button is still there without a shift, only disabled, while the form for the count is left
// out.
TEST_F(ShiftReportPageTest, WithoutAShiftNothingCanBeClosed) {
    open_page();
    EXPECT_EQ(report_text(), "No hay un turno abierto para reportar.");
    EXPECT_TRUE(disabled(button("Cerrar turno")));
    EXPECT_EQ(counted_field(), 0u);
}

// The server answers, but with zero sales and a zero grand total, so the local sales give the
// figures and a line under them says so.
TEST_F(ShiftReportPageTest, LocalFiguresWhenTheServerHasNoSalesYet) {
    fake->shift = std::optional<ShiftLocal>(open_shift("0"));
    fake->sales =
        std::vector<OfflineSale>{sale("Cash", R"({"total":"30000"})", OfflineSaleStatus::Synced),
                                 sale("Tarjeta", R"({"total":"20000"})", OfflineSaleStatus::Failed)};
    auto r = remote(0, "0");
    r.initial_cash = dec("40000");
    // Must not show up anywhere: the cash sales stay at the local 30000.
    r.cash_total = dec("999999");
    fake->report = r;
    PosExpense e;
    e.voucher_date = *DateTime::from_civil(2025, 3, 7, 15, 4, 0);
    e.amount = dec("5000");
    // Holds markup on purpose, to show that a description is displayed as text.
    e.description = "Bolsas <b>grandes</b>";
    e.reference = "R-9";
    fake->expense_list = std::vector<PosExpense>{e};
    open_page();

    auto t = report_text();
    // Texts of neighbouring elements run together without spaces, so one search checks both the
    // figures and their order. The net cash below is 40000 + 30000 + 0 - 5000 = 65000.
    EXPECT_NE(t.find("EMPRESAReporte de cierre de cajaCajero: —Apertura: 07/03/2025 13:05"),
              std::string::npos)
        << t;
    // A zero initial cash takes the server's.
    EXPECT_NE(t.find("Base inicial de caja$40.000+ Ventas en efectivo$30.000+ Cobros del turno$0"
                     "- Gastos del turno-$5.000Efectivo neto en caja$65.000"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("15:04  Bolsas <b>grandes</b> (R-9)-$5.000Total gastos-$5.000"), std::string::npos) << t;
    // The tags were found as text in the line above; no element may have been made from them.
    EXPECT_TRUE(doc->find_all(doc->body(), "b").empty());
    EXPECT_NE(t.find("No hay cobros registrados en este turno."), std::string::npos);
    EXPECT_NE(t.find("No hay devoluciones registradas en este turno."), std::string::npos);
    // The failed sale still counts: 2 sales and 30000 + 20000 = 50000. The estimated cash leaves
    // out the initial cash, so it is 30000 + 0 - 5000 = 25000, against the 65000 of net cash.
    EXPECT_NE(
        t.find("Ventas (cantidad)2Efectivo$30.000Tarjeta$20.000Transferencia$0Otros$0Total ventas$50.000"
               "+ Cobros$0- Gastos-$5.000- Devoluciones$0Efectivo estimado en caja$25.000"
               "Sincronizadas / pendientes / fallidas1 / 0 / 1"
               "Servidor sin ventas registradas aún; totales locales."),
        std::string::npos)
        << t;
    // The summary by payment method comes from the server's breakdown, which is empty here.
    EXPECT_EQ(t.find("Resumen por forma de pago"), std::string::npos);
    EXPECT_NE(t.find("Generado: "), std::string::npos);
}

// With 4 sales on the server its figures replace the local ones, and the footer says that they are
// confirmed.
TEST_F(ShiftReportPageTest, TheServersReportConfirmsTotalsAndListsReturnsAndReceipts) {
    fake->shift = std::optional<ShiftLocal>(open_shift("50000"));
    auto r = remote(4, "90000");
    // Not used: the shift's own initial cash is 50000, and the server's only stands in for a zero.
    r.initial_cash = dec("1");
    // No expense list is set here, so the 7000 in the report can only come from this total.
    r.expenses_total = dec("7000");
    r.voids_count = 1;
    r.voids_total = dec("2000");
    r.returns_count = 1;
    r.returns_total = dec("3000");
    ShiftReturnSummary ret;
    ret.return_number = "DV-3";
    ret.customer_name = "Ana";
    ret.invoice_number = "FV-1002";
    ret.amount = dec("3000");
    ret.created_at = *DateTime::from_civil(2025, 3, 7, 16, 0, 0);
    r.returns = {ret};
    PaymentBreakdownItem cash;
    cash.payment_method_name = "Efectivo";
    cash.amount = dec("60000");
    cash.payment_count = 3;
    PaymentBreakdownItem card;
    // Matches none of the card words, so its 30000 is shown under Otros and Tarjeta stays at $0.
    // The summary by payment method still shows it under its own name.
    card.payment_method_name = "Datáfono";
    card.amount = dec("30000");
    r.payment_breakdown = {cash, card};
    fake->report = r;
    PosReceipt rc;
    rc.voucher_date = *DateTime::from_civil(2025, 3, 7, 17, 30, 0);
    rc.amount = dec("10000");
    rc.customer_name = "Luis";
    // One receipt paid against two invoices: their numbers are joined on one line, and the amount
    // shown is the receipt's 10000, which is 6000 + 4000.
    rc.applied_invoices = {{uuid("11111111-1111-4111-8111-111111111111"), "FV-900", dec("6000"), {}, {}},
                           {uuid("22222222-2222-4222-8222-222222222222"), "FV-901", dec("4000"), {}, {}}};
    fake->receipt_list = std::vector<PosReceipt>{rc};
    open_page();

    auto t = report_text();
    // 50000 + 60000 + 10000 - 7000 = 113000.
    EXPECT_NE(t.find("Base inicial de caja$50.000+ Ventas en efectivo$60.000+ Cobros del turno$10.000"
                     "- Gastos del turno-$7.000Efectivo neto en caja$113.000"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("17:30  Luis — Cobro$10.000Aplicado a: FV-900, FV-901Total cobros$10.000"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("16:00  DV-3 — Ana → FV-1002-$3.000Total devoluciones-$3.000"), std::string::npos) << t;
    EXPECT_NE(
        t.find("Ventas (cantidad)4Efectivo$60.000Tarjeta$0Transferencia$0Otros$30.000Total ventas$90.000"),
        std::string::npos)
        << t;
    // 60000 + 10000 - 7000 = 63000, again without the initial cash; the 3000 of returns are listed
    // but do not enter this sum.
    EXPECT_NE(t.find("Efectivo estimado en caja$63.000"), std::string::npos) << t;
    EXPECT_NE(
        t.find("Totales confirmados por el servidor. · 1 anulaciones ($2.000) · 1 devoluciones ($3.000)"),
        std::string::npos)
        << t;
    // Efectivo has a payment count of 3 and shows it; Datáfono has none set, so only its amount
    // follows the name.
    EXPECT_NE(t.find("Resumen por forma de pagoEfectivo  3 pagos$60.000Datáfono$30.000"), std::string::npos)
        << t;
}

// Two reads fail at once. Both messages must be shown in one text, joined by " · ", and the report
// is still drawn, with zero sales.
TEST_F(ShiftReportPageTest, ReadFailuresAreJoinedAndTheReportFallsBackToLocal) {
    fake->shift = std::optional<ShiftLocal>(open_shift());
    fake->sales = tl::unexpected(PosError::message("disco"));
    fake->report = tl::unexpected(PosError::message("sin red"));
    open_page();
    EXPECT_TRUE(
        shows("No se pudieron leer las ventas locales: disco · Reporte remoto no disponible: sin red"));
    EXPECT_NE(report_text().find("Ventas (cantidad)0"), std::string::npos);
}

// Pending and syncing sales block the close and are added in the message: 1 + 2 = 3. Failed sales,
// the last count, only give a warning and leave the button enabled. The third count, 9 here, does
// neither.
TEST_F(ShiftReportPageTest, QueuedSalesOfAnyShiftKeepTheShiftOpen) {
    struct Case {
        SaleCounts counts;
        bool can_close;
        const char* warning;
    } cases[] = {
        {{1, 0, 0, 0},
         false,
         "No puedes cerrar el turno. Hay 1 ventas pendientes de sincronizar. Verifica tu conexión."},
        {{1, 2, 0, 4},
         false,
         "No puedes cerrar el turno. Hay 3 ventas pendientes de sincronizar. Verifica tu conexión."},
        {{0, 0, 9, 2}, true, "Hay 2 ventas con error de sincronización. El cierre podría tener descuadre."},
        {{0, 0, 9, 0}, true, ""},
    };
    for (const auto& c : cases) {
        // A new fake for each case, set before open_page, so no counts carry over from the case
        // before.
        fake = std::make_shared<Fake>();
        fake->shift = std::optional<ShiftLocal>(open_shift());
        fake->counts = {c.counts};
        open_page();
        EXPECT_EQ(!disabled(button("Cerrar turno")), c.can_close);
        // The last case expects no warning, and an empty text would tell nothing, so it is not
        // looked up.
        if (*c.warning) {
            EXPECT_TRUE(shows(c.warning)) << text();
        }
        // The retry button is there exactly when something waits in the queue; failed sales alone
        // do not bring it up.
        EXPECT_EQ(button("Reintentar sincronización") != 0u, c.counts.pending + c.counts.syncing > 0);
        // Takes the page down before the next case mounts its own.
        root.dispose();
    }
}

TEST_F(ShiftReportPageTest, RetryingUploadsFlushesOneAndRecountsUntilTheCloseIsAllowed) {
    fake->shift = std::optional<ShiftLocal>(open_shift());
    // The answers are given in turn: one pending sale when the page opens, none after the retry.
    // The close becomes possible only if the page counts again after the flush.
    fake->counts = {SaleCounts{1, 0, 0, 0}, SaleCounts{0, 0, 1, 0}};
    open_page();
    ASSERT_TRUE(disabled(button("Cerrar turno")));
    click(button("Reintentar sincronización"));
    // One click makes one flush.
    EXPECT_EQ(fake->flushes, 1);
    EXPECT_FALSE(disabled(button("Cerrar turno")));
    EXPECT_FALSE(shows("No puedes cerrar el turno."));
}

// The dot groups thousands and the comma marks decimals, so "99.500,5" is 99500.5. An empty count
// is sent as 0. Notes made only of spaces are sent as none, while other notes keep their outer
// spaces.
TEST_F(ShiftReportPageTest, TheCountedCashIsReadAsTypedAndBlankNotesAreNone) {
    struct Case {
        const char* counted;
        const char* notes;
        const char* amount;
        std::optional<std::string> sent_notes;
    } cases[] = {
        {"150.000", "   ", "150000", std::nullopt},
        {"", "", "0", std::nullopt},
        {"99.500,5", " faltó un billete ", "99500.5", std::string(" faltó un billete ")},
    };
    for (const auto& c : cases) {
        fake = std::make_shared<Fake>();
        fake->shift = std::optional<ShiftLocal>(open_shift());
        open_page();
        close_with(c.counted, c.notes);
        // ASSERT, not EXPECT: the lines below read closes[0], which must exist.
        ASSERT_EQ(fake->closes.size(), 1u) << c.counted;
        EXPECT_EQ(fake->closes[0].id, open_shift().id);
        EXPECT_EQ(fake->closes[0].counted, dec(c.amount)) << c.counted;
        EXPECT_EQ(fake->closes[0].notes, c.sent_notes) << c.counted;
        root.dispose();
    }
}

// Two failures in a row on one page. The first is found in the page and never reaches the service;
// the second is the service's own answer.
TEST_F(ShiftReportPageTest, AnUnreadableCountOrAFailedCloseKeepsThePageAsItWas) {
    fake->shift = std::optional<ShiftLocal>(open_shift());
    fake->close = tl::unexpected(PosError::message("El turno ya está cerrado."));
    open_page();
    close_with("ciento veinte");
    EXPECT_TRUE(fake->closes.empty());
    EXPECT_TRUE(shows("Monto inválido. Usa solo números (ejemplo: 140000)."));
    // The button must be enabled again, or the count could not be corrected and sent.
    EXPECT_FALSE(disabled(button("Cerrar turno")));

    close_with("120.000");
    // One close in all, so the unreadable count sent nothing.
    EXPECT_EQ(fake->closes.size(), 1u);
    EXPECT_TRUE(shows("Error al cerrar: El turno ya está cerrado."));
    // A new try clears the message of the one before, so the two errors are not shown together.
    EXPECT_FALSE(shows("Monto inválido."));
    EXPECT_NE(counted_field(), 0u);  // the form stays for another try
    EXPECT_EQ(ctx->session.shift_state().get_untracked(), ShiftState::NoOpenShift);  // never set open here
    EXPECT_FALSE(disabled(button("Cerrar turno")));
}

// Closing sets the session to no open shift, which the guard watches too. The guard must not leave
// the page at that moment, or the cashier would never see the voucher.
TEST_F(ShiftReportPageTest, AClosedShiftShowsItsVoucherAndStaysUnderTheGuard) {
    fake->shift = std::optional<ShiftLocal>(open_shift());
    fake->close = voucher();
    open_guarded();
    close_with("169.000");
    ASSERT_EQ(fake->closes.size(), 1u);
    // open_guarded had set the shift open, so this state can only come from the close.
    EXPECT_EQ(ctx->session.shift_state().get_untracked(), ShiftState::NoOpenShift);
    EXPECT_TRUE(page->history.empty()) << last_path();  // the guard let the voucher stay

    auto card = doc->text_content(by_id("pos-shift-close-voucher-print"));
    EXPECT_NE(card.find("Voucher de cierreCT-7Caja: Caja 1 · Cajero: —Faltante"), std::string::npos) << card;
    // The total is the voucher's own 150000, not a sum of the rows: cash is 120000 and the other
    // classes were left unset. The difference is 169000 - 170000 = -1000.
    EXPECT_NE(card.find("Efectivo ventas$120.000Tarjeta$0Transferencia$0Otros$0Total$150.000"
                        "Base + efectivo esperado$170.000Efectivo contado$169.000Diferencia-$1.000"),
              std::string::npos)
        << card;
    EXPECT_EQ(counted_field(), 0u);                 // the form is gone
    EXPECT_TRUE(disabled(button("Cerrar turno")));  // a closed shift is not closed twice
    // The report stays on the page beside the voucher, so both can still be printed.
    EXPECT_NE(by_id("pos-shift-report-print-area"), 0u);

    click(button("Volver al inicio"));
    // Leaving is up to the cashier: this click makes the first entry in the history.
    EXPECT_EQ(last_path(), "/shift");
}

// Both areas are on the page at once, and the browser prints the whole page. The button clicked
// therefore gives the other area the class "print:hidden" and takes it off its own.
TEST_F(ShiftReportPageTest, EachPrintButtonPrintsItsOwnArea) {
    fake->shift = std::optional<ShiftLocal>(open_shift());
    fake->close = voucher();
    open_page();
    // The amount does not matter here: the fake answers any close with the voucher.
    close_with("1");
    // The ids are looked up once and used after both clicks, so the page has to change the classes
    // on the same nodes rather than build new ones.
    auto report = by_id("pos-shift-report-print-area");
    auto card = by_id("pos-shift-close-voucher-print");
    ASSERT_NE(card, 0u);

    click(button("Imprimir voucher"));
    EXPECT_EQ(page->prints, 1);
    EXPECT_FALSE(has_class(card, "print:hidden"));
    EXPECT_TRUE(has_class(report, "print:hidden"));

    // The second click goes the other way, which shows that the class is also taken off again and
    // not only added.
    click(button("Imprimir"));
    EXPECT_EQ(page->prints, 2);
    EXPECT_TRUE(has_class(card, "print:hidden"));
    EXPECT_FALSE(has_class(report, "print:hidden"));
}

}  // namespace

}  // namespace shift_report_page_test
