// The page shells with fake services: which layout a window gets, the start-up's session,
// shift and diagnosis rules, leaving without closing, the compact shell's pending count
// (and that its loop ends with its shell), and the logo dialog.
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fakes/fake_shell.hpp"
#include "application/services.hpp"
#include "application/shell_startup.hpp"
#include "shell_fixture.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/layouts/pos_shell.hpp"

namespace pos_shell_test {

namespace {

using namespace quillmark_ui::ui::layouts;
using quillmark_ui::application::shell_startup::run_shell_startup;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::shift::ShiftState;
using quillmark_ui::domain::tenant_info::TenantPosInfo;
using quillmark_ui::infrastructure::Task;
using quillmark_ui::infrastructure::deskhost::diagnose::PosDiagnose;
using quillmark_ui::state::app_state::PosContext;
using toolkit::web::JsValue;
namespace dom = toolkit::dom;

// Builds the page shell around a stub page with a fake shell service, and checks what is drawn,
// where the router goes and which calls the fake logged. A test first sets the stored snapshot,
// the server's answer and the diagnosis, since the start-up consumes them once the shell is
// mounted. The start-up settles who is signed in, synchronises the shift for a signed-in cashier
// and ends with the diagnosis, leaving its results in the shared context. The fake's
// synchronisation writes to that same context, which is how a test chooses the shift state the
// shell will see.
const Uuid tenant_id = *Uuid::parse("0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50");
const Uuid shift_id = *Uuid::parse("11111111-2222-4333-8444-555555555555");

// The roles decide the home page in the open-shift test: "Cajero POS" goes to /pos and "Cajero
// Gasto" to /expenses. The ids are the same in each call, so a snapshot and a server answer
// describe the same person.
PosCashierIdentity cashier(std::vector<std::string> roles = {"Cajero POS"}) {
    PosCashierIdentity id;
    id.user_id = *Uuid::parse("3e8f1a2b-4c5d-4e6f-8a9b-0c1d2e3f4a5b");
    id.tenant_id = tenant_id;
    id.display_name = "Cajero Demo";
    id.roles = std::move(roles);
    return id;
}

// The members outlive the TearDown and SetUp calls that the table tests make by hand, so a loop
// has to reset the ones its rows depend on.
class PosShellTest : public ShellFixture {
protected:
    void mount_shell(const char* path = "/shift", double width = 1280) {
        // Path and width are set before the router is attached and the shell is built, so both
        // start from these values.
        page->pathname = path;
        page->width = JsValue::of(width);
        toolkit::router::attach_to_page();
        mount([this] {
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            provide_fake();
            // Signing in before PosShell is built makes the start-up find a cashier already in
            // memory, which it treats differently from one known only from the snapshot.
            if (session_in_memory) ctx->session.sign_in(*session_in_memory);
            return PosShell([] { return dom::h("x-page", "Página"); });
        });
    }
    // provide_fake: the fake for the shell; its shift synchronisation applies `shift_after_sync`.
    void provide_fake() {
        // ctx is read when the callback runs, not when it is set, so it must be filled by the time
        // the shell synchronises. With shift_after_sync empty the shift state is left as it was.
        fake->on_sync = [this] {
            if (!shift_after_sync) return;
            if (*shift_after_sync == ShiftState::Open)
                ctx->session.mark_shift_open();
            else
                ctx->session.mark_shift_closed();
        };
        quillmark_ui::application::services::provide_service<quillmark_ui::application::shell::Shell>(fake);
    }
    // Fills only the fake's store. The context learns of the open shift separately, through
    // mark_shift_open() or the synchronisation callback.
    void open_shift_in_store() {
        fake->active = std::optional(quillmark_ui::infrastructure::storage::shift_store::ShiftLocal{
            shift_id, DateTime{}, std::nullopt, std::nullopt, cashier().user_id, tenant_id, {}});
    }
    // Keeps just the paths, in order, so a test can compare the complete list and notice a
    // navigation too many.
    std::vector<std::string> navigations() const {
        std::vector<std::string> out;
        for (const auto& h : page->history) out.push_back(h.path);
        return out;
    }
    // The first div with a data-shell attribute decides. Without one the result is empty, which
    // matches neither "compact" nor "desktop".
    std::string shell_kind() const {
        for (auto n : doc->find_all(doc->body(), "div"))
            if (auto kind = doc->attribute(n, "data-shell")) return *kind;
        return "";
    }

    // Unlike the login fixture, tests may put a new fake here, but only before mounting, because
    // provide_fake() hands over the pointer held at that moment.
    std::shared_ptr<fakes::FakeShell> fake = std::make_shared<fakes::FakeShell>();
    std::optional<ShiftState> shift_after_sync;
    std::optional<PosCashierIdentity> session_in_memory;
    std::optional<PosContext> ctx;
};

TEST_F(PosShellTest, ACompactWindowGetsTheCompactShell) {
    struct Case {
        double width;
        const char* kind;
    };
    // The limit is inclusive: 768 is still compact and 769 is already desktop.
    const Case cases[] = {{768, "compact"}, {769, "desktop"}, {1280, "desktop"}, {360, "compact"}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // The same fake serves all the rows, so its log grows from row to row; this test does not
        // read it.
        fake->snapshot = cashier();
        mount_shell("/shift", c.width);
        EXPECT_EQ(shell_kind(), c.kind) << c.width;
        EXPECT_TRUE(shows("Página"));
    }
}

TEST_F(PosShellTest, TheSessionCheckDecidesWhoStaysSignedIn) {
    struct Case {
        const char* name;
        // Signed in on this page before the shell starts, as opposed to known only from the stored
        // snapshot.
        bool in_memory;
        bool snapshot;
        std::string base;
        Result<std::optional<PosCashierIdentity>> server;
        bool signed_in;
        bool snapshot_cleared;
    };
    // A 401 ends a session restored from the snapshot and clears it. An empty answer does the
    // same, but leaves someone who signed in on this page. A network failure keeps the snapshot's
    // cashier. With an empty base the server is not asked, so the unauthorized answer in that row
    // has no effect.
    const std::vector<Case> cases = {
        {"401 with a snapshot", false, true, "http://shop.test", tl::unexpected(PosError::unauthorized()),
         false, true},
        {"no session on the server, snapshot only", false, true, "http://shop.test",
         std::optional<PosCashierIdentity>(), false, true},
        {"no session on the server, signed in on this page", true, false, "http://shop.test",
         std::optional<PosCashierIdentity>(), true, false},
        {"no network", false, true, "http://shop.test", tl::unexpected(PosError::network("Failed to fetch")),
         true, false},
        {"no server configured", false, true, "", tl::unexpected(PosError::unauthorized()), true, false},
        {"server confirms", false, true, "http://shop.test", std::optional(cashier()), true, false},
        {"nobody at all", false, false, "http://shop.test", tl::unexpected(PosError::network("x")), false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // A new fake starts with an empty log, which the counts below need.
        fake = std::make_shared<fakes::FakeShell>();
        shift_after_sync.reset();
        session_in_memory = c.in_memory ? std::optional(cashier()) : std::nullopt;
        if (c.snapshot) fake->snapshot = cashier();
        fake->base = c.base;
        fake->server = c.server;
        mount_shell();
        EXPECT_EQ(ctx->session.cashier().get_untracked().has_value(), c.signed_in);
        EXPECT_EQ(std::count(fake->log.begin(), fake->log.end(), "clear_snapshot"),
                  c.snapshot_cleared ? 1 : 0);
        // An empty base address means no session request at all; otherwise there is exactly one.
        EXPECT_EQ(std::count(fake->log.begin(), fake->log.end(), "session"), c.base.empty() ? 0 : 1);
        // The shift is resolved even when nobody is signed in. The shift guard covers its page
        // until this flag is set, so a path that skipped it would leave the cover up.
        EXPECT_TRUE(ctx->session.shift_resolved().get_untracked());
        if (c.signed_in) {
            EXPECT_TRUE(navigations().empty());
            // The diagnosis is the last logged step for a signed-in cashier.
            EXPECT_EQ(fake->log.back(), "diagnose");
        } else {
            EXPECT_EQ(navigations(), std::vector<std::string>{"/"});
            // Without a cashier the shift is not synchronised.
            EXPECT_EQ(std::count(fake->log.begin(), fake->log.end(), "sync_shift"), 0);
        }
    }
}

TEST_F(PosShellTest, AnOpenShiftAtTheShiftPageGoesToTheCashiersHome) {
    struct Case {
        const char* path;
        std::vector<std::string> roles;
        std::vector<std::string> went;
    };
    // The redirect needs both an open shift and the exact shift page: at /shift/history the open
    // shift stays where it is.
    const std::vector<Case> cases = {
        {"/shift", {"Cajero POS"}, {"/pos"}},
        {"/shift", {"Cajero Gasto"}, {"/expenses"}},
        {"/shift/history", {"Cajero POS"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TearDown();
        SetUp();
        fake = std::make_shared<fakes::FakeShell>();
        shift_after_sync.reset();
        fake->snapshot = cashier(c.roles);
        fake->server = std::optional(cashier(c.roles));
        shift_after_sync = ShiftState::Open;
        // The store is filled before the start-up's pass reads it: mount, then run.
        page->pathname = c.path;
        page->width = JsValue::of(1280.0);
        toolkit::router::attach_to_page();
        // Calls the toolkit's mount directly, so the start-up is still waiting when the store is
        // filled; settle() then lets it run. The handle goes into root, where the fixture keeps
        // its mounted view.
        root = toolkit::dom::mount([this] {
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            provide_fake();
            return PosShell([] { return dom::h("x-page", "Página"); });
        });
        open_shift_in_store();
        settle();
        EXPECT_EQ(navigations(), c.went);
        // The tabs of the open shift are asked for in each row, including the one that does not
        // navigate.
        EXPECT_NE(std::find(fake->log.begin(), fake->log.end(), "tabs " + shift_id.to_string()),
                  fake->log.end());
    }
}

TEST_F(PosShellTest, TheDiagnosisSetsAndClearsTheLocalDatabaseNotice) {
    fake->snapshot = cashier();
    fake->server = std::optional(cashier());
    PosDiagnose broken;
    broken.db_ok = false;
    broken.db_error = "disco lleno";
    fake->diagnosis = std::optional(broken);
    mount_shell();
    EXPECT_EQ(ctx->session.local_db_error().get_untracked(), "disco lleno");
    EXPECT_TRUE(shows("Aviso del sistema"));  // the shell's system notice lists it
    EXPECT_TRUE(shows("Base de datos local: disco lleno"));

    // The next shell's diagnosis is fine again, and a failed one changes nothing.
    PosDiagnose fine;
    fine.db_ok = true;
    fake->diagnosis = std::optional(fine);
    // Runs the start-up again on the same context, in place of a second shell, so the notice left
    // by the first run is there to be cleared.
    toolkit::async::spawn_local([this] { return run_shell_startup(*ctx, fake); });
    settle();
    EXPECT_EQ(ctx->session.local_db_error().get_untracked(), std::nullopt);
    // Plants an error first; otherwise "left alone" could not be told from "cleared" after the
    // failed diagnosis.
    ctx->session.report_db_check("otro");
    fake->diagnosis = tl::unexpected(PosError::local_db("x"));
    toolkit::async::spawn_local([this] { return run_shell_startup(*ctx, fake); });
    settle();
    EXPECT_EQ(ctx->session.local_db_error().get_untracked(), "otro");
}

TEST_F(PosShellTest, TheSystemNoticesRetrySendsTheShiftsNoticeThroughTheShell) {
    fake->snapshot = cashier();
    fake->server = std::optional(cashier());
    mount_shell("/shift", 1280);
    ctx->session.report_shift_sync_error("No se pudo sincronizar el turno.");
    settle();
    click(button("Reintentar"));
    EXPECT_EQ(fake->log.back(), "notice");
    // Pressing the button does not clear the text by itself.
    EXPECT_EQ(ctx->session.shift_sync_error().get_untracked(), "No se pudo sincronizar el turno.");
}

TEST_F(PosShellTest, LeavingWithoutClosingSignsOutAndLoadsTheSignInPageAfresh) {
    fake->snapshot = cashier();
    fake->server = std::optional(cashier());
    mount_shell("/shift", 1280);
    ASSERT_TRUE(ctx->session.cashier().get_untracked().has_value());
    click(button("Salir sin cerrar"));
    EXPECT_EQ(fake->log.back(), "logout");
    EXPECT_FALSE(ctx->session.cashier().get_untracked().has_value());
    EXPECT_TRUE(ctx->tabs.all().get_untracked().empty());
    EXPECT_EQ(ctx->tabs.active_id().get_untracked(), std::nullopt);
    // The sign-in page is reached by a full page load, which the fake records in loads, and not by
    // a router navigation.
    EXPECT_EQ(fake->loads, std::vector<std::string>{"/"});
}

TEST_F(PosShellTest, TheCompactShellsPendingCountFollowsTheShiftAndEndsWithItsShell) {
    auto partial = cashier();
    // Set on both the snapshot and the server's answer, so the right holds whichever of the two
    // the session ends up with. It is what makes the pending entry visible.
    partial.allows_partial_payments = true;
    fake->snapshot = partial;
    fake->server = std::optional(partial);
    mount_shell("/shift/history", 768);
    click(button("☰Más"));
    EXPECT_TRUE(shows("Pagos pendientes (0)"));
    EXPECT_EQ(std::count(fake->log.begin(), fake->log.end(), "pending"), 0);  // no open shift: nothing asked

    open_shift_in_store();
    ctx->session.mark_shift_open();
    fake->pending = std::size_t{3};
    // One 10-second step gives exactly one request, now that a shift is open.
    loop->advance(std::chrono::milliseconds(10000));
    settle();
    EXPECT_EQ(std::count(fake->log.begin(), fake->log.end(), "pending"), 1);
    EXPECT_TRUE(shows("Pagos pendientes (3)"));

    fake->pending = tl::unexpected(PosError::network("x"));
    loop->advance(std::chrono::milliseconds(10000));
    settle();
    // A failed request puts the count back to 0 instead of keeping the earlier 3.
    EXPECT_TRUE(shows("Pagos pendientes (0)"));

    // Disposing of the shell must end its loop. A further minute adds no request, so the total
    // stays at 2, one for each earlier step, and no timer is left waiting.
    root.dispose();
    loop->advance(std::chrono::milliseconds(60000));
    settle();
    EXPECT_EQ(std::count(fake->log.begin(), fake->log.end(), "pending"), 2);
    EXPECT_EQ(loop->pending_timers(), 0u);
}

TEST_F(PosShellTest, TheLogoDialogShowsTheShopsLogoOrSaysThereIsNone) {
    fake->snapshot = cashier();
    fake->server = std::optional(cashier());
    mount_shell("/shift", 1280);
    click(button("Logo empresa"));
    EXPECT_TRUE(shows("Logo de empresa"));
    EXPECT_TRUE(shows("Sin logo configurado."));
    // The logo arrives while the dialog is open, so the dialog must follow the tenant information
    // and not just read it once on opening.
    TenantPosInfo shop;
    shop.tenant_id = tenant_id;
    shop.logo_base64 = "data:image/png;base64,AAAA";
    ctx->session.show_tenant(shop);
    settle();
    bool found = false;
    for (auto n : doc->find_all(doc->body(), "img"))
        if (doc->attribute(n, "alt") == "Logo empresa") {
            found = true;
            EXPECT_EQ(doc->attribute(n, "src"), "data:image/png;base64,AAAA");
        }
    EXPECT_TRUE(found);
    click(button("Cerrar"));
    // The dialog's title differs from the button's "Logo empresa", so its absence shows that the
    // dialog has closed.
    EXPECT_FALSE(shows("Logo de empresa"));
}

TEST_F(PosShellTest, TheRefreshButtonReplacesTheProductsOnlyWhenAListCameBack) {
    fake->snapshot = cashier();
    fake->server = std::optional(cashier());
    mount_shell("/shift", 1280);
    toolkit::dom::NodeId refresh = 0;
    // Found by its aria-label, not by a visible text.
    for (auto n : doc->find_all(doc->body(), "button"))
        if (doc->attribute(n, "aria-label") == "Actualizar productos, cuentas y configuración") refresh = n;
    ASSERT_NE(refresh, 0u);
    quillmark_ui::domain::product::CatalogProduct product;
    product.name = "Café";
    // The optional is filled, meaning that a list came back; the later failure carries none.
    fake->refreshed = std::optional(quillmark_ui::domain::product::make_catalog_list({product}));
    click(refresh);
    EXPECT_EQ(std::count(fake->log.begin(), fake->log.end(), "refresh"), 1);
    ASSERT_EQ(ctx->catalog.products().get_untracked()->size(), 1u);
    // The button must be usable again once the refresh has finished, or the second press below
    // could not work.
    EXPECT_FALSE(disabled(refresh));

    fake->refreshed = tl::unexpected(PosError::network("x"));
    click(refresh);
    EXPECT_EQ(std::count(fake->log.begin(), fake->log.end(), "refresh"), 2);
    // The second request was made and failed, yet the one product from the first is still there.
    EXPECT_EQ(ctx->catalog.products().get_untracked()->size(), 1u);
}

TEST_F(PosShellTest, TextsFromTheServerStayText) {
    auto odd = cashier();
    odd.display_name = "<b>Ana</b>";
    fake->snapshot = odd;
    fake->server = std::optional(odd);
    mount_shell("/shift", 1280);
    EXPECT_TRUE(shows("Cajero: <b>Ana</b>"));
    // The tags show up as characters and no b element exists, so the name went in as text and was
    // not parsed as markup.
    EXPECT_TRUE(doc->find_all(doc->body(), "b").empty());
}

}  // namespace

}  // namespace pos_shell_test
