// The shift history page: the 14-day request, the list and detail of a voucher, the sales of
// its shift (an answer for an earlier selection never replaces the current one), and the
// reprint of the voucher card alone.
#include "ui/pages/shift_history_page.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "../fakes/fake_shift_records.hpp"
#include "application/services.hpp"
#include "shift_pages_fixture.hpp"
#include "toolkit/async/timers.hpp"

namespace shift_history_page_test {

using namespace quillmark_ui::ui::pages;
using namespace shift_pages_test;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::domain::invoice::PaymentBreakdownItem;
using quillmark_ui::domain::invoice::ShiftInvoiceSummary;
using quillmark_ui::domain::voucher::PosShiftCloseVoucher;

using namespace std::chrono_literals;

namespace {

// The cashier name contains markup on purpose, so a page that inserted it as HTML would create an
// <i> element. The status is passed through as given, which lets a test supply a value the page
// does not recognise.
PosShiftCloseVoucher voucher(const char* number, const char* shift_id, const char* status,
                             bool forced = false) {
    PosShiftCloseVoucher v;
    v.voucher_number = number;
    v.pos_shift_id = uuid(shift_id);
    v.square_status = status;
    // A late UTC hour separates converted from unconverted times: in Bogotá it reads 18:30 on the
    // same day.
    v.closed_at = *DateTime::from_civil(2025, 3, 7, 23, 30, 0);
    v.total_sales = dec("150000");
    v.cash_sales = dec("100000");
    v.cashier_name = "Laura <i>G</i>";
    v.is_forced_close = forced;
    return v;
}

// The total may be negative, as it is for a void. The time, 15:45 UTC, appears as 10:45 in the
// detail.
ShiftInvoiceSummary sold(const char* number, const char* total, const char* entry_type = "sale") {
    ShiftInvoiceSummary s;
    s.invoice_number = number;
    s.total = dec(total);
    s.entry_type = entry_type;
    s.created_at = *DateTime::from_civil(2025, 3, 7, 15, 45, 0);
    return s;
}

constexpr const char* shift_a = "aaaaaaaa-0000-4000-8000-000000000001";
constexpr const char* shift_b = "bbbbbbbb-0000-4000-8000-000000000002";

class ShiftHistoryPageTest : public ShiftPagesFixture {
protected:
    // The zone is set for the whole process, and tzset() makes the C library read it again. Both
    // must happen before a page formats a time, or the expected hours depend on the machine.
    void SetUp() override {
        ShiftPagesFixture::SetUp();
        setenv("TZ", "America/Bogota", 1);
        tzset();
    }
    // The page is taken down while its zone still applies. The variable is then removed and reread
    // so that later tests do not run in Bogotá time.
    void TearDown() override {
        ShiftPagesFixture::TearDown();
        unsetenv("TZ");
        tzset();
    }
    void open_page() {
        mount_page([this] {
            quillmark_ui::application::services::provide_service<
                quillmark_ui::application::shift_records::ShiftRecords>(fake);
            return ShiftHistoryPage();
        });
    }
    // Tries a button whose text is the number itself, then one that merely contains it, since a
    // list row also holds the total, date and cashier. The last match wins, so within a test no
    // voucher number should be part of another.
    void select(const char* number) {
        auto b = doc->find_by_text(doc->body(), "button", number);
        if (b == 0)
            for (auto n : doc->find_all(doc->body(), "button"))
                if (doc->text_content(n).find(number) != std::string::npos) b = n;
        click(b);
    }
    std::shared_ptr<fakes::FakeShiftRecords> fake = std::make_shared<fakes::FakeShiftRecords>();
};

TEST_F(ShiftHistoryPageTest, AsksForTheLastFourteenDaysOfThisRegister) {
    auto reg = uuid("5f0e6d2c-8a41-4b3e-a2f7-9c1d0e4b6a11");
    // The hook signs in a cashier who has a register before the page is built, and the page takes
    // the register for its request from that session.
    before_page = [reg](quillmark_ui::state::app_state::PosContext& c) {
        quillmark_ui::domain::auth::PosCashierIdentity id;
        id.register_id = reg;
        c.session.sign_in(id);
    };
    open_page();
    ASSERT_EQ(fake->asked.size(), 1u);
    EXPECT_EQ(fake->asked[0].register_id, std::optional<Uuid>(reg));
    // Compares the distance between the two ends, 14 * 24 * 3600 = 1209600 seconds, so the test
    // does not depend on the current date.
    EXPECT_EQ(fake->asked[0].to.unix_seconds() - fake->asked[0].from.unix_seconds(), 14 * 24 * 3600);
    EXPECT_TRUE(shows("No hay cierres en los últimos 14 días."));

    // Without a session the register is left out.
    root.dispose();
    // Clearing the hook matters, as the second mount would otherwise sign in the same cashier
    // again.
    before_page = nullptr;
    open_page();
    // Reads the last request because the fake is shared by both mounts and still holds the first
    // one.
    EXPECT_EQ(fake->asked.back().register_id, std::nullopt);
}

TEST_F(ShiftHistoryPageTest, ListsVouchersInLocalTimeWithTheirStatus) {
    // "balanced" has a label, "Cuadrado", while the unknown status "cuadrado?" falls back to a
    // dash. A forced close adds "Forzado" at the end of the row.
    fake->vouchers = std::vector<PosShiftCloseVoucher>{voucher("CT-1", shift_a, "balanced"),
                                                       voucher("CT-2", shift_b, "cuadrado?", true)};
    open_page();
    // 23:30 UTC is 18:30 in Bogotá (UTC−5).
    EXPECT_TRUE(shows("CT-1$150.00007/03/2025 18:30 · Cuadrado · Laura <i>G</i>")) << text();
    EXPECT_TRUE(shows("CT-2$150.00007/03/2025 18:30 · — · Laura <i>G</i> · Forzado")) << text();
    EXPECT_TRUE(doc->find_all(doc->body(), "i").empty());
}

TEST_F(ShiftHistoryPageTest, AFailedRequestKeepsTheListAndSaysWhy) {
    fake->vouchers = std::vector<PosShiftCloseVoucher>{voucher("CT-1", shift_a, "overage")};
    open_page();
    // The answer is swapped after the first load has succeeded, so the refresh fails with a list
    // already on screen.
    fake->vouchers = tl::unexpected(PosError::message("Servidor caído"));
    click(button("Actualizar"));
    EXPECT_TRUE(shows("Servidor caído"));
    EXPECT_TRUE(shows("CT-1"));
}

TEST_F(ShiftHistoryPageTest, TheDetailShowsTheVoucherAndItsShiftsSales) {
    auto v = voucher("CT-9", shift_a, "shortage", true);
    v.register_name = "Caja 1";
    PaymentBreakdownItem cash;
    cash.payment_method_name = "Efectivo";
    cash.amount = dec("100000");
    v.payment_breakdown = {cash};
    fake->vouchers = std::vector<PosShiftCloseVoucher>{v};
    // Each entry pairs a delay with an answer; zero means no wait. The second sale repeats the
    // number FV-1 as a void, with its type in capitals, and is still recognised as one.
    fake->sales[uuid(shift_a)] = {
        0ms, std::vector<ShiftInvoiceSummary>{sold("FV-1", "50000"), sold("FV-1", "-50000", "VOID")}};
    open_page();
    select("CT-9");
    // Reads the card by its id and not the whole page, because the card is the part that gets
    // printed.
    auto card = doc->text_content(by_id("pos-shift-close-history-print"));
    EXPECT_NE(card.find("Voucher de cierreCT-9Cerrado: 07/03/2025 18:30Caja: Caja 1 · Cajero: Laura <i>G</i>"
                        "Cierre forzado (administración)Faltante"),
              std::string::npos)
        << card;
    EXPECT_NE(card.find("Formas de pagoEfectivo$100.000Reimprimir"), std::string::npos) << card;
    EXPECT_TRUE(shows("Ventas del turno10:45 · FV-1$50.00010:45 · FV-1 (anulación)-$50.000")) << text();

    click(button("Reimprimir"));
    EXPECT_EQ(page->prints, 1);
    // Everything around the card is left out of the printout.
    for (auto label : {"← Volver al listado", "Actualizar", "Volver"}) {
        auto n = button(label);
        bool hidden = false;
        // Walks from the button up through its parents until it meets the class or runs out of
        // nodes, where the id is 0. Hiding any ancestor is enough to hide the button.
        for (auto at = n; at != 0 && !hidden; at = doc->parent_of(at)) hidden = has_class(at, "print:hidden");
        EXPECT_TRUE(hidden) << label;
    }

    click(button("← Volver al listado"));
    // Going back removes the card, so the lookup finds nothing and returns 0.
    EXPECT_EQ(by_id("pos-shift-close-history-print"), 0u);
    click(button("Volver"));
    EXPECT_EQ(last_path(), "/shift");
}

TEST_F(ShiftHistoryPageTest, ALateAnswerForAnEarlierSelectionIsDropped) {
    fake->vouchers = std::vector<PosShiftCloseVoucher>{voucher("CT-1", shift_a, "balanced"),
                                                       voucher("CT-2", shift_b, "balanced")};
    // The first selection answers after 800 ms and the second after 100 ms, so the answers arrive
    // in the opposite order to the clicks.
    fake->sales[uuid(shift_a)] = {800ms, std::vector<ShiftInvoiceSummary>{sold("FV-OLD", "1000")}};
    fake->sales[uuid(shift_b)] = {100ms, std::vector<ShiftInvoiceSummary>{sold("FV-NEW", "2000")}};
    open_page();
    select("CT-1");
    EXPECT_TRUE(shows("Cargando ventas…"));
    click(button("← Volver al listado"));
    // No time passes between the two selections, because the clock moves only through advance().
    // Both requests are now pending.
    select("CT-2");
    EXPECT_TRUE(shows("Cargando ventas…"));  // the earlier list is emptied at once
    loop->advance(std::chrono::milliseconds(100));
    settle();
    EXPECT_TRUE(shows("FV-NEW"));
    // 100 + 700 = 800 ms, the moment when the answer for the first voucher is due. Stopping
    // earlier would let the test pass without that answer ever arriving.
    loop->advance(std::chrono::milliseconds(700));
    settle();
    EXPECT_TRUE(shows("FV-NEW"));
    EXPECT_FALSE(shows("FV-OLD"));
}

TEST_F(ShiftHistoryPageTest, FailedSalesReadShowsNoSales) {
    fake->vouchers = std::vector<PosShiftCloseVoucher>{voucher("CT-1", shift_a, "balanced")};
    // The failed read looks the same as a shift without sales: the message of the error is not
    // shown.
    fake->sales[uuid(shift_a)] = {0ms, tl::unexpected(PosError::message("no"))};
    open_page();
    select("CT-1");
    EXPECT_TRUE(shows("Sin ventas registradas."));
}

}  // namespace

}  // namespace shift_history_page_test
