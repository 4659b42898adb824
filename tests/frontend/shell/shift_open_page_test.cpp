// The shift opening page: the mount decision, the opening with a typed amount, resuming a
// shift, and the review of sales earlier shifts left queued.
#include "ui/pages/shift_open_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fakes/fake_shift_opening.hpp"
#include "application/services.hpp"
#include "shell_fixture.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/timers.hpp"

namespace shift_open_page_test {

using namespace quillmark_ui::ui::pages;
using quillmark_ui::application::shift_cash_balance::ShiftCashBalance;
using quillmark_ui::application::shift_service::NoShiftToResume;
using quillmark_ui::application::shift_service::ResumeShift;
using quillmark_ui::application::shift_service::ShiftMountOutcome;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::shift::ShiftState;
using quillmark_ui::state::app_state::PosContext;
using OfflineSale = fakes::FakeShiftOpening::QueuedSale;
using SaleCounts = fakes::FakeShiftOpening::SaleCounts;
using ShiftLocal = fakes::FakeShiftOpening::Shift;
template <class T>
using Result = quillmark_ui::core::Result<T>;

namespace {

// The parse result is unwrapped without a check, so a literal passed here must be a valid number.
// The same holds for the identifiers below.
Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}
Uuid uuid(const char* text) {
    return Uuid::parse(text).value();
}

// Roles are the one part a test varies, because they choose the home path: "Cajero POS" goes to
// /pos and "cajero gasto" to /expenses. Name and email are fixed, and the resume test reads them
// back from the screen.
PosCashierIdentity cashier(std::vector<std::string> roles = {"Cajero POS"}) {
    PosCashierIdentity id;
    id.user_id = uuid("3e8f1a2b-4c5d-4e6f-8a9b-0c1d2e3f4a5b");
    id.display_name = "Laura Gómez";
    id.internal_email = "laura@tienda.local";
    id.roles = std::move(roles);
    return id;
}

// Builds a sale that failed to sync. A missing error is nullopt, while a blank one such as "   "
// is a separate input that the review test relies on. The fixed date is what the rows print as
// 06/03 09:30.
OfflineSale failed_sale(const char* id, const char* total, std::optional<std::string> error) {
    OfflineSale s;
    s.local_id = uuid(id);
    s.created_at = *DateTime::from_civil(2025, 3, 6, 9, 30, 0);
    // The total is spliced into JSON as a quoted string, so "45000" becomes {"total":"45000"}.
    // Pass plain digits, since nothing is escaped.
    s.totals_json = std::string(R"({"total":")") + total + "\"}";
    s.notes = "Cliente Ana";
    s.status = quillmark_ui::infrastructure::storage::sale_store::OfflineSaleStatus::Failed;
    s.last_error = std::move(error);
    return s;
}

using Fake = fakes::FakeShiftOpening;

class ShiftOpenPageTest : public ShellFixture {
protected:
    // Mounts the page over the fake. Two sessions are involved: `held` is already in the context
    // when the page starts, while fake->session is what the page's own check gets back. Keeping
    // them apart lets a test fail the check with or without a cashier at hand.
    void open_page(std::optional<PosCashierIdentity> held = std::nullopt) {
        // The counts are a sequence of answers. A test that needs the queue to look different
        // after the opening lists two, the first for the mount and the second for later.
        if (fake->counts.empty()) fake->counts = {SaleCounts{}};
        mount([this, held] {
            // The context, the sign-in and the service come before ShiftOpenPage() because the
            // page looks for them while it is being built. The context is also kept in the fake so
            // a test can read the shift state afterwards.
            fake->ctx = quillmark_ui::state::app_state::provide_pos_context();
            if (held) fake->ctx->session.sign_in(*held);
            quillmark_ui::application::services::provide_service<
                quillmark_ui::application::shift_opening::ShiftOpening>(fake);
            return ShiftOpenPage();
        });
    }
    std::string last_path() const {
        return page->history.empty() ? std::string() : page->history.back().path;
    }
    // Relies on the opening form having exactly one input. A fatal assertion in a helper ends the
    // helper and not the test that called it, so the caller still goes on to submit.
    void type_cash(const std::string& text) {
        auto inputs = doc->find_all(doc->body(), "input");
        ASSERT_EQ(inputs.size(), 1u);
        toolkit::dom::EventData typed;
        typed.value = text;
        doc->dispatch(inputs[0], "input", typed);
    }
    void submit() { click(button("Abrir caja y continuar")); }

    // The default answer of the session check is a signed-in cashier. A test that puts a new Fake
    // here does not get this cashier and has to set the session itself if its roles matter.
    std::shared_ptr<Fake> fake = [] {
        auto f = std::make_shared<Fake>();
        f->session = std::optional<PosCashierIdentity>(cashier());
        return f;
    }();
};

}  // namespace

// A dot followed by three digits groups thousands, so "140.000" is 140000, and with a comma
// present the comma marks the decimals, so "1.234,5" is 1234.5. A lone dot with one digit after it
// is a decimal point: "1.5" stays 1.5. An empty field opens with zero.
TEST_F(ShiftOpenPageTest, TypedInitialCashIsReadAsACashierWritesIt) {
    struct Case {
        const char* typed;
        const char* amount;
    } cases[] = {{"", "0"}, {"0", "0"}, {"140.000", "140000"}, {"1.234,5", "1234.5"}, {"1.5", "1.5"}};
    for (const auto& c : cases) {
        // Replace the fake before mounting, since open_page hands over whichever one is current.
        // It also starts `opened` empty, so the size check below counts this case alone.
        fake = std::make_shared<Fake>();
        open_page();
        ASSERT_TRUE(shows("Abrir turno en caja")) << text();
        type_cash(c.typed);
        submit();
        ASSERT_EQ(fake->opened.size(), 1u) << c.typed;
        EXPECT_EQ(fake->opened[0], dec(c.amount)) << c.typed;
        EXPECT_EQ(fake->ctx->session.shift_state().get_untracked(), ShiftState::Open);
        EXPECT_EQ(last_path(), "/pos") << c.typed;  // nothing waiting in the queue
        root.dispose();
        // The history belongs to the fixture and outlives the page. Left uncleared, the "/pos" of
        // this case would satisfy last_path() in the next one even if that page never navigated.
        page->history.clear();
    }
}

TEST_F(ShiftOpenPageTest, AnAmountThatIsNotANumberIsRefusedAndNothingIsOpened) {
    open_page();
    // Text that does not parse stops in the page: the service receives no call, and the form stays
    // up for a second try.
    type_cash("doce mil");
    submit();
    EXPECT_TRUE(fake->opened.empty());
    EXPECT_TRUE(shows("Monto inválido. Usa solo números (ejemplo: 140000)."));
    type_cash("12.000");  // corrected, it opens
    submit();
    EXPECT_EQ(fake->opened, std::vector<Decimal>{dec("12000")});
}

TEST_F(ShiftOpenPageTest, AFailedOpeningShowsItsTextAndKeepsTheForm) {
    // The failure comes from the service and not from reading the amount, so the typed value
    // itself is valid here.
    fake->open_result = tl::unexpected(PosError::message("Ya hay un turno abierto en este equipo."));
    open_page();
    type_cash("50.000");
    submit();
    EXPECT_TRUE(shows("Ya hay un turno abierto en este equipo."));
    // An enabled button and no "Abriendo turno…" show that the page left its busy state after the
    // error. Otherwise the cashier could not try again.
    EXPECT_FALSE(disabled(button("Abrir caja y continuar")));
    EXPECT_FALSE(shows("Abriendo turno…"));
    EXPECT_TRUE(page->history.empty());
    EXPECT_EQ(fake->ctx->session.shift_state().get_untracked(), ShiftState::NoOpenShift);
}

// The counts are, in order, two kinds of unsent sale, the synced ones and the failed ones. Five
// synced sales need no review, so the cashier goes home. A single sale in either unsent count, or
// failed sales, brings up the review card instead.
TEST_F(ShiftOpenPageTest, AfterOpeningTheQueueDecidesBetweenHomeAndTheReview) {
    struct Case {
        SaleCounts after;
        std::vector<std::string> roles;
        const char* path;  // empty: the review card
    } cases[] = {
        {{0, 0, 5, 0}, {"Cajero POS"}, "/pos"}, {{0, 0, 5, 0}, {"cajero gasto"}, "/expenses"},
        {{1, 0, 0, 0}, {"Cajero POS"}, ""},     {{0, 1, 0, 0}, {"Cajero POS"}, ""},
        {{0, 0, 0, 2}, {"Cajero POS"}, ""},
    };
    for (const auto& c : cases) {
        fake = std::make_shared<Fake>();
        fake->session = std::optional<PosCashierIdentity>(cashier(c.roles));
        // The mount sees an empty queue and the read after opening sees c.after, so the outcome
        // can be traced to the second read.
        fake->counts = {SaleCounts{}, c.after};
        open_page();
        // Nothing is typed, which opens the shift with zero cash.
        submit();
        // Tests the first character of the path: an empty string starts with the terminator, which
        // is false, and so selects the review branch.
        if (*c.path) {
            EXPECT_EQ(last_path(), c.path);
        } else {
            EXPECT_TRUE(page->history.empty());
            EXPECT_TRUE(shows("Revisa lo que quedó por sincronizar")) << text();
        }
        root.dispose();
        page->history.clear();
    }
}

TEST_F(ShiftOpenPageTest, MountDecidesBySessionAndShift) {
    // No session anywhere: the sign-in page.
    fake->session = std::optional<PosCashierIdentity>();
    // Here the check succeeds and answers that there is no session, which differs from the failed
    // checks further down even though both end on the sign-in page.
    open_page();
    EXPECT_EQ(last_path(), "/");
    root.dispose();
    page->history.clear();

    // The check fails: without a session held, the sign-in page; with one, the page goes on.
    fake = std::make_shared<Fake>();
    fake->session = tl::unexpected(PosError::network("sin conexión"));
    open_page();
    EXPECT_EQ(last_path(), "/");
    root.dispose();
    page->history.clear();

    fake = std::make_shared<Fake>();
    fake->session = tl::unexpected(PosError::network("sin conexión"));
    fake->outcome = tl::unexpected(PosError::local_db("disco lleno"));
    // With a cashier already in the context, a network failure in the session check does not sign
    // them out. The shift evaluation fails as well, and the page falls back to the opening form
    // without showing that error.
    open_page(cashier());
    EXPECT_TRUE(page->history.empty());
    EXPECT_TRUE(shows("Abrir turno en caja"));  // a failed evaluation offers an opening
    EXPECT_FALSE(shows("disco lleno"));
}

TEST_F(ShiftOpenPageTest, CheckingUntilTheSessionAnswers) {
    fake->counts = {SaleCounts{}};
    // Mounts by hand instead of through open_page, because this test delays the session answer to
    // look at the page while it is still waiting.
    mount([this] {
        fake->ctx = quillmark_ui::state::app_state::provide_pos_context();
        fake->session = std::optional<PosCashierIdentity>();
        fake->session_after = std::chrono::milliseconds(500);
        quillmark_ui::application::services::provide_service<
            quillmark_ui::application::shift_opening::ShiftOpening>(fake);
        return ShiftOpenPage();
    });
    // These are read before the clock moves. With no session known yet, a dash stands in for the
    // cashier's name.
    EXPECT_TRUE(shows("Verificando turno activo…"));
    EXPECT_TRUE(shows("Cajero—"));
    // Advances by the same 500 ms as the delay, so the answer becomes due. It is an empty session,
    // hence the sign-in page.
    loop->advance(std::chrono::milliseconds(500));
    settle();
    EXPECT_EQ(last_path(), "/");
}

TEST_F(ShiftOpenPageTest, ResumingShowsTheShiftAndItsCashAndGoesHome) {
    ShiftLocal shift;
    shift.id = uuid("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
    shift.opened_at = *DateTime::from_civil(2025, 3, 7, 13, 0, 0);
    shift.initial_cash = dec("50000");
    fake->outcome = ShiftMountOutcome(ResumeShift{shift});
    // The estimate adds the opening cash, cash sales and collections and subtracts the expenses:
    // 50000 + 120000 + 10000 - 2000 = 178000.
    fake->balance = ShiftCashBalance{dec("50000"), dec("120000"), dec("10000"), dec("2000")};
    // The two unsent counts are shown as one figure, 3 + 1 = 4 pending. Synced and failed sales
    // keep figures of their own.
    fake->counts = {SaleCounts{3, 1, 20, 2}};
    fake->session = std::optional<PosCashierIdentity>(cashier({"Cajero Gasto"}));
    open_page();
    EXPECT_TRUE(shows("Continúa gestionando tu caja"));
    EXPECT_TRUE(shows("Apertura07/03/2025 13:00"));
    EXPECT_TRUE(shows("Base inicial$50.000"));
    // The expected text runs labels and values together because neighbouring elements are joined
    // without a separator. A change in the order of the rows breaks it.
    EXPECT_TRUE(
        shows("+ Ventas en efectivo$120.000+ Cobros$10.000- Gastos del turno-$2.000"
              "Efectivo estimado en caja$178.000"));
    EXPECT_TRUE(shows("CajeroLaura Gómezlaura@tienda.local"));
    EXPECT_TRUE(shows("Pendientes sync4Sincronizadas20Con error2"));
    // Resuming marks the shift open as soon as the page loads, ahead of the click on the continue
    // button.
    EXPECT_EQ(fake->ctx->session.shift_state().get_untracked(), ShiftState::Open);
    // Comparing the whole vector also checks that the tabs were loaded once, and for this shift.
    EXPECT_EQ(fake->tabs_loaded, std::vector<Uuid>{shift.id});
    click(button("Continuar turno"));
    // The role is written "Cajero Gasto" here and in lower case in the queue test. Both lead to
    // /expenses, so letter case does not matter.
    EXPECT_EQ(last_path(), "/expenses");
}

TEST_F(ShiftOpenPageTest, ExpensesOfZeroHaveNoSign) {
    ShiftLocal shift;
    fake->outcome = ShiftMountOutcome(ResumeShift{shift});
    fake->balance = ShiftCashBalance{dec("0"), dec("0"), dec("0"), dec("0")};
    open_page();
    // The leading dash belongs to the label. The amount gets its own minus sign when it is above
    // zero, as in "-$2.000", while zero prints as a plain "$0".
    EXPECT_TRUE(shows("- Gastos del turno$0"));
}

TEST_F(ShiftOpenPageTest, ReviewRetriesAndDiscardsFailedSales) {
    fake->counts = {SaleCounts{}, SaleCounts{0, 0, 0, 2}};
    fake->failed = std::vector<OfflineSale>{
        failed_sale("11111111-1111-4111-8111-111111111111", "45000", "Producto <b>inactivo</b>"),
        failed_sale("22222222-2222-4222-8222-222222222222", "8000", "   ")};
    open_page();
    submit();
    ASSERT_TRUE(shows("Revisa lo que quedó por sincronizar"));
    EXPECT_TRUE(shows("En cola0Con error2OK sync0"));
    EXPECT_EQ(fake->list_limits, std::vector<std::uint32_t>{100});
    EXPECT_TRUE(shows("Cliente Ana$45.000 · 06/03 09:30Producto <b>inactivo</b>Reintentar"));
    EXPECT_TRUE(shows("Cliente Ana$8.000 · 06/03 09:30Reintentar"));  // a blank error has no line
    // The error text holds a <b> tag. Finding no such element proves that it was inserted as text
    // and not as markup.
    EXPECT_TRUE(doc->find_all(doc->body(), "b").empty());

    // Searches the document anew on every call, because a retry reloads the list and the buttons
    // found earlier may be gone.
    auto retry_buttons = [this] {
        std::vector<toolkit::dom::NodeId> out;
        for (auto b : doc->find_all(doc->body(), "button"))
            if (doc->text_content(b) == "Reintentar") out.push_back(b);
        return out;
    };
    click(retry_buttons().at(0));
    EXPECT_EQ(fake->retried, std::vector<Uuid>{uuid("11111111-1111-4111-8111-111111111111")});
    EXPECT_EQ(fake->list_limits.size(), 2u);  // reloaded

    // Discard the second: the confirmation names it; a failure keeps the dialog open.
    std::vector<toolkit::dom::NodeId> discard;
    for (auto b : doc->find_all(doc->body(), "button"))
        if (doc->text_content(b) == "Eliminar") discard.push_back(b);
    // Index 1 is the second sale, the one with the blank error, which the dialog spells out as
    // "Sin detalle de error".
    click(discard.at(1));
    EXPECT_TRUE(shows("Descartar venta fallida"));
    EXPECT_TRUE(
        shows("Esta venta no está en el servidor. Al descartarla no se podrá recuperar.\n\nTotal: "
              "$8.000\nCliente: Cliente Ana\nError: Sin detalle de error"));
    fake->discard_result = tl::unexpected(PosError::local_db("bloqueada"));
    click(button("Descartar"));
    EXPECT_TRUE(shows("Descartar venta fallida"));
    EXPECT_TRUE(shows(PosError::local_db("bloqueada").display()));
    fake->discard_result = {};
    // The list is emptied before the second attempt, so the reload after a successful discard
    // finds nothing and shows the empty message.
    fake->failed = std::vector<OfflineSale>{};
    click(button("Descartar"));
    // Both attempts reached the service, the refused one and the one that worked.
    EXPECT_EQ(fake->discarded.size(), 2u);
    EXPECT_EQ(fake->discarded.back(), uuid("22222222-2222-4222-8222-222222222222"));
    EXPECT_FALSE(shows("Descartar venta fallida"));
    EXPECT_TRUE(shows("No hay ventas fallidas. Las que estén en cola se sincronizan en segundo plano."));

    click(button("Ir al POS"));
    EXPECT_EQ(last_path(), "/pos");
}

TEST(ShiftOpenedAt, WrittenInUtcWithoutConversion) {
    EXPECT_EQ(format_shift_opened_at(*DateTime::from_civil(2025, 3, 7, 13, 0, 0)), "07/03/2025 13:00");
    // Seconds are cut off and not rounded: 23:59:59 prints as 23:59 and does not roll over into
    // the new year.
    EXPECT_EQ(format_shift_opened_at(*DateTime::from_civil(2024, 12, 31, 23, 59, 59)), "31/12/2024 23:59");
}

}  // namespace shift_open_page_test
