// The shift information bar (its poll, the desktop strip and the compact chip) and the sale
// screen's header.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fakes/fake_shift_bar.hpp"
#include "../shell/shell_fixture.hpp"
#include "application/services.hpp"
#include "core/datetime.hpp"
#include "state/app_state.hpp"
#include "ui/components/pos/active_shift_info_bar_desktop.hpp"
#include "ui/components/pos/pos_header.hpp"
#include "ui/components/pos/shift_info_chip_compact.hpp"
#include "ui/components/pos/shift_poll.hpp"

namespace shift_bar_test {

using namespace quillmark_ui::ui::components::pos;
using namespace std::chrono_literals;
using quillmark_ui::application::shift_bar::ShiftLocal;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::shift::ShiftState;
using quillmark_ui::state::app_state::PosContext;
using toolkit::async::Task;
using toolkit::dom::NodeId;

namespace {

// Tests the shift information that a poll reads from a service, and the sale header with its
// refresh button. The fixture provides a fake service and sets the session state before building
// the view, so the first poll pass already sees both. Tests then change the fake's answers and
// advance the loop by ten seconds for the next pass to pick them up, whereas session changes show
// after settle() alone. A single pass, the desktop strip, the compact chip and the time formats
// each have their own checks.
ShiftLocal shift_opened_at(int y, unsigned mo, unsigned d, unsigned h, unsigned mi) {
    ShiftLocal s;
    s.id = Uuid::parse("5a1b2c3d-0000-4000-8000-000000000001").value();
    // The result is dereferenced unchecked, so the parts must form a real date and time. Seconds
    // are always 0 here.
    s.opened_at = *DateTime::from_civil(y, mo, d, h, mi, 0);
    return s;
}

// set_shift / set_cashier: the session as a case gives it.
void set_shift(const PosContext& ctx, ShiftState state) {
    // Every state other than Open is treated as a closed shift.
    if (state == ShiftState::Open)
        ctx.session.mark_shift_open();
    else
        ctx.session.mark_shift_closed();
}
void set_cashier(const PosContext& ctx, const std::optional<PosCashierIdentity>& cashier) {
    // An absent cashier means signed out, which also clears one left from before.
    if (cashier)
        ctx.session.sign_in(*cashier);
    else
        ctx.session.sign_out();
}

// Fake: the shared fake, answering an open shift with three sales and two pending invoices.
std::shared_ptr<fakes::FakeShiftBar> open_shift_fake() {
    auto f = std::make_shared<fakes::FakeShiftBar>();
    // The answers are results and not plain values, so a test can put an error in their place.
    f->shift = std::optional<ShiftLocal>(shift_opened_at(2026, 12, 14, 13, 5));
    f->sales = std::size_t{3};
    f->pending = std::size_t{2};
    return f;
}

// The first two flags each allow the pending payments, which also decides whether the poll asks
// for their number. The third one allows the layaways shortcut.
PosCashierIdentity cashier(bool partial, bool credit, bool layaway) {
    PosCashierIdentity c;
    c.display_name = "Laura Gómez";
    c.allows_partial_payments = partial;
    c.allows_credit_payments = credit;
    c.allows_layaway = layaway;
    return c;
}

class ShiftBarTest : public ShellFixture {
protected:
    // The default cashier has partial payments and layaways, enough for all the shortcuts of the
    // desktop strip to appear.
    void mount_with(std::function<toolkit::dom::Node()> view, ShiftState state = ShiftState::Open,
                    std::optional<PosCashierIdentity> session = cashier(true, false, true)) {
        mount([this, view, state, session] {
            // The service type is named because the pointer is to the fake: it has to be
            // registered under the interface that the components look up.
            quillmark_ui::application::services::provide_service<
                quillmark_ui::application::shift_bar::ShiftBar>(fake);
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            // Shift state and cashier are set before the view exists, otherwise the first pass
            // would run against an unprepared session.
            set_shift(*ctx, state);
            set_cashier(*ctx, session);
            return view();
        });
    }
    void mount_bar(ShiftState state = ShiftState::Open,
                   std::optional<PosCashierIdentity> session = cashier(true, false, true)) {
        mount_with([this] { return active_shift_info_bar_desktop::ActiveShiftInfoBarDesktop(); }, state,
                   session);
    }

    // The mounted service is this same object, so answers changed after mounting take effect at
    // the next pass.
    std::shared_ptr<fakes::FakeShiftBar> fake = open_shift_fake();
    std::optional<PosContext> ctx;
};

}  // namespace

TEST_F(ShiftBarTest, OnePassReadsTheShiftItsSalesAndThePendingInvoices) {
    // shift, sales and pending are what the fake answers; the columns from found onwards are what
    // one pass must leave behind, with asks counting the requests for pending invoices.
    struct Case {
        const char* name;
        ShiftState state;
        Result<std::optional<ShiftLocal>> shift;
        Result<std::size_t> sales;
        Result<std::size_t> pending;
        std::optional<PosCashierIdentity> session;
        bool found;
        std::size_t sales_count, pending_count;
        int asks;
    } cases[] = {
        {"no open shift", ShiftState::NoOpenShift,
         std::optional<ShiftLocal>(shift_opened_at(2026, 1, 1, 0, 0)), std::size_t{3}, std::size_t{2},
         cashier(true, true, true), false, 0, 0, 0},
        {"store answers none", ShiftState::Open, std::optional<ShiftLocal>(), std::size_t{3}, std::size_t{2},
         cashier(true, true, true), false, 0, 0, 0},
        {"store fails", ShiftState::Open, tl::unexpected(PosError::local_db("x")), std::size_t{3},
         std::size_t{2}, cashier(true, true, true), false, 0, 0, 0},
        {"partial payments", ShiftState::Open, std::optional<ShiftLocal>(shift_opened_at(2026, 1, 1, 0, 0)),
         std::size_t{3}, std::size_t{2}, cashier(true, false, false), true, 3, 2, 1},
        {"credit payments", ShiftState::Open, std::optional<ShiftLocal>(shift_opened_at(2026, 1, 1, 0, 0)),
         std::size_t{1}, std::size_t{4}, cashier(false, true, false), true, 1, 4, 1},
        {"neither: nothing asked", ShiftState::Open,
         std::optional<ShiftLocal>(shift_opened_at(2026, 1, 1, 0, 0)), std::size_t{3}, std::size_t{2},
         cashier(false, false, true), true, 3, 0, 0},
        {"sales and request fail", ShiftState::Open,
         std::optional<ShiftLocal>(shift_opened_at(2026, 1, 1, 0, 0)),
         tl::unexpected(PosError::local_db("x")), tl::unexpected(PosError::network("x")),
         cashier(true, true, false), true, 0, 0, 1},
    };
    for (const auto& c : cases) {
        // A new fake per case starts its request count at 0.
        fake = open_shift_fake();
        fake->shift = c.shift;
        fake->sales = c.sales;
        fake->pending = c.pending;
        shift_poll::ShiftBarValues values;
        // No case expects 9, so a 0 afterwards proves that the pass cleared the value and did not
        // merely leave it alone.
        values.sales.set(9);  // stale values from an earlier pass
        values.pending.set(9);
        values.shift.set(shift_opened_at(2020, 1, 1, 0, 0));
        // Only the context is needed. The mounted view is empty, so no bar runs a poll of its own
        // beside the pass under test.
        mount([&] {
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            set_shift(*ctx, c.state);
            set_cashier(*ctx, c.session);
            return toolkit::dom::Node();
        });
        auto pass = shift_poll::shift_poll_pass(*ctx, fake, values);
        // The lambda refers to the local pass, so settle() has to finish it before this loop body
        // ends.
        toolkit::async::spawn_local([&pass]() -> Task<void> { co_await std::move(pass); });
        settle();
        EXPECT_EQ(values.shift.get_untracked().has_value(), c.found) << c.name;
        // A failed sales count gives 0 and does not stop the pass: in the last case the shift is
        // still found and the invoices are still asked for.
        EXPECT_EQ(values.sales.get_untracked(), c.sales_count) << c.name;
        EXPECT_EQ(values.pending.get_untracked(), c.pending_count) << c.name;
        // Tells "not asked" from "asked and failed", which both leave a count of 0.
        EXPECT_EQ(fake->pending_asks, c.asks) << c.name;
        root.dispose();
    }
}

TEST_F(ShiftBarTest, ThePollRepeatsEveryTenSecondsAndStopsWhenItsBarGoesAway) {
    mount_bar();
    EXPECT_EQ(fake->shift_reads, 1);  // the first pass as soon as the bar is created
    // One millisecond short of the interval, so the next advance of 1 ms lands exactly on it.
    loop->advance(9999ms);
    settle();
    EXPECT_EQ(fake->shift_reads, 1);
    loop->advance(1ms);
    settle();
    EXPECT_EQ(fake->shift_reads, 2);
    // Changed between two passes, so the new number can only come from the third read at 20
    // seconds.
    fake->sales = std::size_t{4};
    loop->advance(10000ms);
    settle();
    EXPECT_TRUE(shows("Ventas: 4"));

    root.dispose();
    settle();
    loop->advance(60000ms);
    settle();
    // Still the three reads at 0, 10 and 20 seconds. A poll that had survived its bar would have
    // added six in the extra minute.
    EXPECT_EQ(fake->shift_reads, 3);
    // The waiting timer must be gone too, not just ignored when it fires.
    EXPECT_EQ(loop->pending_timers(), 0u);
}

TEST_F(ShiftBarTest, TheDesktopStripShowsTheShiftAsStoredAndTheShortcutsTheSessionAllows) {
    // The session says the shift is open while the store has none, which is the state the
    // synchronising text stands for.
    fake->shift = std::optional<ShiftLocal>();  // not found yet
    mount_bar();
    EXPECT_TRUE(shows("Sincronizando datos del turno…"));
    fake->shift = std::optional<ShiftLocal>(shift_opened_at(2026, 12, 14, 13, 5));
    // Nothing tells the bar about the new answer; it appears with the next pass.
    loop->advance(10000ms);
    settle();
    EXPECT_TRUE(shows("Turno abierto"));
    EXPECT_NE(doc->find_by_text(doc->body(), "span", "Apertura: 14/12/2026 13:05"), 0u) << text();
    EXPECT_NE(doc->find_by_text(doc->body(), "span", "Ventas: 3"), 0u);
    // The 2 in the label is the fake's pending count. Each shortcut is checked by the path it adds
    // to the page history.
    click(button("Pagos pendientes (2)"));
    EXPECT_EQ(page->history.back().path, "/pending-payments");
    click(button("Apartados"));
    EXPECT_EQ(page->history.back().path, "/layaways");
    click(button("Reporte / cierre"));
    EXPECT_EQ(page->history.back().path, "/report");

    struct Case {
        PosCashierIdentity session;
        bool pending, layaways;
    } cases[] = {{cashier(false, false, false), false, false},
                 {cashier(false, true, false), true, false},
                 {cashier(false, false, true), false, true}};
    for (const auto& c : cases) {
        // Signing in another cashier changes the shortcuts without a new pass, as no time is
        // advanced here.
        ctx->session.sign_in(c.session);
        settle();
        // Compared without the number, because this loop is about permission and not about the
        // count. Either partial or credit payments are enough to show it.
        EXPECT_EQ(shows("Pagos pendientes"), c.pending);
        EXPECT_EQ(button("Apartados") != 0u, c.layaways);
        EXPECT_NE(button("Reporte / cierre"), 0u);
    }

    // Closing the shift empties the strip at once, without waiting for the poll.
    ctx->session.mark_shift_closed();
    settle();
    EXPECT_EQ(text(), "");
}

TEST_F(ShiftBarTest, TheCompactChipShowsTheOpeningDayAndTimeAndTheSalesCount) {
    fake->shift = std::optional<ShiftLocal>();
    mount_with([] { return shift_info_chip_compact::ShiftInfoChipCompact(); });
    EXPECT_EQ(text(), "Sincronizando turno…");
    fake->shift = std::optional<ShiftLocal>(shift_opened_at(2026, 12, 14, 13, 5));
    loop->advance(10000ms);
    settle();
    // The whole text is compared, so nothing else may be shown. The heading runs into the date
    // because texts are joined without a separator, and the chip leaves out the year.
    EXPECT_EQ(text(), "Turno abierto14/12 13:05 · Ventas 3");
    ctx->session.mark_shift_closed();
    settle();
    EXPECT_EQ(text(), "");
}

TEST_F(ShiftBarTest, OpeningTimesAreWrittenInUtc) {
    // The 59 seconds are cut off and not rounded up to 13:06.
    EXPECT_EQ(
        active_shift_info_bar_desktop::format_shift_opening(*DateTime::from_civil(2026, 12, 14, 13, 5, 59)),
        "14/12/2026 13:05");
    // Day and month are padded to two digits with the day first, so 2 January is 02/01.
    EXPECT_EQ(shift_info_chip_compact::format_chip_opening(*DateTime::from_civil(2027, 1, 2, 0, 0, 0)),
              "02/01 00:00");
}

TEST_F(ShiftBarTest, TheHeaderRefreshIsOfferedOnlyWithACallbackAndRestsWhileSyncing) {
    // Both signals are created outside the views, so the test can change them while a header is
    // mounted.
    auto syncing = toolkit::reactive::create_signal(false);
    auto loading = toolkit::reactive::create_signal(false);
    int refreshes = 0;
    auto header = [&](bool with_refresh) {
        // with_refresh is copied because the outer call has returned by the time the view is
        // built; the other names refer to locals that live until the test ends.
        return [&, with_refresh] {
            pos_header::PosHeaderProps props{
                [loading] { return loading.get(); }, [syncing] { return syncing.get(); }, {}};
            if (with_refresh) props.on_refresh = [&refreshes] { ++refreshes; };
            return pos_header::PosHeaderWith(std::move(props), toolkit::dom::span("cuentas"));
        };
    };
    // Found by its title attribute; 0 means that the button is not there.
    auto refresh_button = [this] {
        for (NodeId b : doc->find_all(doc->body(), "button"))
            if (doc->attribute(b, "title") == "Actualizar productos y configuración") return b;
        return NodeId{0};
    };

    mount_with(header(false));
    EXPECT_EQ(refresh_button(), 0u);
    EXPECT_TRUE(shows("cuentas"));
    EXPECT_TRUE(shows("Sincronizado"));
    NodeId sales = doc->find_by_text(doc->body(), "a", "Ventas");
    ASSERT_NE(sales, 0u);
    EXPECT_EQ(doc->attribute(sales, "href"), "/shift/sales");
    EXPECT_EQ(doc->attribute(sales, "title"), "Ventas del turno");
    click(sales);
    EXPECT_EQ(page->history.back().path, "/shift/sales");
    // The first header is taken down so that the lookups below can only find the second.
    root.dispose();

    mount_with(header(true));
    click(refresh_button());
    EXPECT_EQ(refreshes, 1);
    // With both signals false neither mark may show.
    EXPECT_FALSE(shows("Config"));
    EXPECT_FALSE(shows("Catálogo"));
    struct Case {
        bool syncing, loading;
        const char* marks;
    } cases[] = {{true, false, "Config"}, {false, true, "Catálogo"}, {true, true, "ConfigCatálogo"}};
    // Either signal alone is enough to disable the button, and with both set the two marks stand
    // side by side.
    for (const auto& c : cases) {
        syncing.set(c.syncing);
        loading.set(c.loading);
        settle();
        EXPECT_TRUE(disabled(refresh_button())) << c.marks;
        EXPECT_TRUE(shows(c.marks)) << c.marks;
        // The event still reaches the disabled button, but the callback must not run, so the count
        // stays at 1.
        click(refresh_button());
        EXPECT_EQ(refreshes, 1);
    }
    // Both signals have to be false again before the button is released.
    syncing.set(false);
    loading.set(false);
    settle();
    EXPECT_FALSE(disabled(refresh_button()));
}

}  // namespace shift_bar_test
