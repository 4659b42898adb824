// The upload pill, the queue dialog (its list, retry, retry-all and discard) and the
// session-expired cover, over the shared fake.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fakes/fake_sync_queue.hpp"
#include "../shell/shell_fixture.hpp"
#include "application/services.hpp"
#include "application/sync_queue.hpp"
#include "core/datetime.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/timers.hpp"
#include "ui/components/pos/status_chip.hpp"
#include "ui/components/pos/sync_indicator.hpp"
#include "ui/components/pos/sync_queue_modal.hpp"

namespace sync_queue_test {

using namespace quillmark_ui::ui::components::pos;
using namespace std::chrono_literals;
using fakes::FakeSyncQueue;
using quillmark_ui::application::sync_queue::OfflineSale;
using quillmark_ui::application::sync_queue::OfflineSaleStatus;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::core::Uuid;
using quillmark_ui::state::app_state::PosContext;
using quillmark_ui::state::session_state::AuthStatus;
using quillmark_ui::state::session_state::SyncStatus;
using toolkit::dom::NodeId;

namespace {

// Drives the pill and the dialogs behind it through a mounted document, with a fake queue standing
// behind the components. Each test scripts the fake's answers before the action that uses them,
// clicks through the DOM, then checks both the texts on screen and the calls the fake recorded.
// Where a delay is set, the loop has to be advanced by it and settled before the outcome is read;
// what is checked before that is the state while the call runs. Connection, counter and sign-in
// changes are pushed through the session in ctx, which holds a value only after mounting.
Uuid uuid(const char* text) {
    return Uuid::parse(text).value();
}

// The sales and the fake's open shift share this id, so retry-all can be checked against it.
const Uuid shift_id = uuid("5a1b2c3d-0000-4000-8000-000000000001");

// Only id, status and error vary. The rest is fixed so that tests can expect literal texts: the
// date and total give "06/03 09:30 · $12.500" and the attempts give "Intentos: 3". Without an
// error the discard confirmation falls back to "Sin detalle de error".
OfflineSale sale(const char* id, OfflineSaleStatus status, std::optional<std::string> error = std::nullopt) {
    OfflineSale s;
    s.local_id = uuid(id);
    s.shift_id = shift_id;
    s.created_at = *DateTime::from_civil(2026, 3, 6, 9, 30, 0);
    s.totals_json = R"({"total":"12500"})";
    s.notes = "Ana Ruiz";
    s.status = status;
    s.attempts = 3;
    s.last_error = std::move(error);
    return s;
}

// make_fake: the shared fake with the shift open.
std::shared_ptr<FakeSyncQueue> make_fake() {
    auto f = std::make_shared<FakeSyncQueue>();
    // The shift answer has three cases: an id, an empty optional for no open shift, and an error
    // for a failed lookup. Tests overwrite it to reach the other two.
    f->shift = std::optional<Uuid>(shift_id);
    return f;
}

// GoogleTest builds a new fixture object for each test, so scripted answers and recorded calls
// never carry over. The fake stays reachable after mounting, which lets a test change an answer
// while the dialog is already open.
class SyncQueueTest : public ShellFixture {
protected:
    void mount_indicator() {
        mount([this] {
            // The context and the service are provided inside the mount callback and before
            // SyncIndicator is built, so both are in place when it is constructed.
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            quillmark_ui::application::services::provide_service<
                quillmark_ui::application::sync_queue::SyncQueue>(fake);
            return sync_indicator::SyncIndicator();
        });
    }
    void open_queue() {
        mount_indicator();
        // The pill is the first button in the document; at() throws if nothing was drawn.
        click(doc->find_all(doc->body(), "button").at(0));
    }
    // Cards are found by data-sale, which carries the first eight characters of the local id:
    // "aaaaaaaa-1111-…" is looked up as "aaaaaaaa". The result is 0 when there is no such card.
    // Each call searches again, so it also works after a reload has redrawn the list.
    NodeId card(const char* short_id) const {
        for (NodeId n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "data-sale") == short_id) return n;
        return 0;
    }
    // Labels come in document order, so a comparison checks the order of the buttons as well as
    // which ones exist.
    std::vector<std::string> card_buttons(const char* short_id) const {
        std::vector<std::string> out;
        for (NodeId b : doc->find_all(card(short_id), "button")) out.push_back(doc->text_content(b));
        return out;
    }
    // The search is limited to one card because the same label can appear on several cards, and
    // "Descartar" also appears in the confirmation.
    NodeId card_button(const char* short_id, std::string_view label) const {
        return doc->find_by_text(card(short_id), "button", label);
    }
    bool queue_open() const { return shows("Cola de sincronización"); }

    std::shared_ptr<FakeSyncQueue> fake = make_fake();
    // Empty until mount_indicator has run; reading the session through it earlier is undefined
    // behaviour.
    std::optional<PosContext> ctx;
};

// The three ids must differ within their first eight characters, since that is all card()
// compares.
const char* const failed_id = "aaaaaaaa-1111-4000-8000-000000000001";
const char* const pending_id = "bbbbbbbb-2222-4000-8000-000000000002";
const char* const syncing_id = "cccccccc-3333-4000-8000-000000000003";

}  // namespace

TEST_F(SyncQueueTest, ThePillShowsOfflineThenFailedThenPendingAndOpensTheQueue) {
    struct Case {
        // Pending count first, failed count second. Being offline outranks both, and failures
        // outrank pending sales: {5, 2} reads "2 fallidas" online, while {0, 2} offline reads just
        // "Sin conexión".
        SyncStatus status;
        bool shop_answers;
        const char* text;
        const char* tone_class;
    } cases[] = {
        {{3, 2}, false, "Sin conexión · 3 pendientes", "text-slate-700"},
        {{0, 2}, false, "Sin conexión", "text-slate-700"},
        {{5, 2}, true, "2 fallidas", "text-rose-700"},
        {{5, 0}, true, "5 pendientes", "text-amber-800"},
        {{0, 0}, true, "Sincronizado", "text-emerald-700"},
    };
    mount_indicator();
    // The node is kept across all cases, so the pill has to update its text and class in place
    // rather than be replaced.
    NodeId pill = doc->find_all(doc->body(), "button").at(0);
    EXPECT_EQ(doc->attribute(pill, "title"), "Ver cola de sincronización");
    for (const auto& c : cases) {
        ctx->session.report_sync_counts(c.status);
        ctx->session.report_shop_reach(c.shop_answers);
        // Both reports go in before settling, so the pill is read only once the pair is complete.
        settle();
        EXPECT_EQ(doc->text_content(pill), c.text);
        EXPECT_NE(doc->attribute(pill, "class")->find(c.tone_class), std::string::npos) << c.text;
    }
    EXPECT_FALSE(queue_open());
    click(pill);
    EXPECT_TRUE(queue_open());
    EXPECT_TRUE(shows("Ventas locales pendientes de subir al servidor."));
}

TEST_F(SyncQueueTest, WithoutAnOpenShiftTheQueueIsEmptyAndSaysSo) {
    fake->shift = std::optional<Uuid>();
    open_queue();
    EXPECT_TRUE(shows("No hay turno activo."));
    EXPECT_TRUE(shows("No hay ventas pendientes de sincronizar."));
    // Without a shift the list is not even requested.
    EXPECT_EQ(fake->list_calls, 0);

    // A failed lookup is told apart from a missing shift: the refresh asks for the shift again and
    // shows the error.
    fake->shift = tl::unexpected(PosError::local_db("sin base"));
    click(button("Actualizar"));
    EXPECT_TRUE(shows(PosError::local_db("sin base").display())) << text();
}

TEST_F(SyncQueueTest, EachCardShowsTheSaleAndTheActionsItsStatusAllows) {
    // The second sale has an error made only of spaces, to check that blank counts as no error.
    fake->lists = {std::vector<OfflineSale>{
        sale(failed_id, OfflineSaleStatus::Failed, "HTTP 422: Cliente inválido"),
        sale(pending_id, OfflineSaleStatus::Pending, "  "), sale(syncing_id, OfflineSaleStatus::Syncing)}};
    open_queue();
    EXPECT_EQ(fake->refreshes, 1);  // the counters follow the list
    struct Case {
        const char* short_id;
        const char* chip;
        std::vector<std::string> buttons;
    } cases[] = {
        {"aaaaaaaa", "Fallida", {"Reintentar", "Descartar"}},
        {"bbbbbbbb", "Pendiente", {"Reintentar"}},
        {"cccccccc", "Sincronizando", {}},
    };
    for (const auto& c : cases) {
        NodeId n = card(c.short_id);
        // Stops here if the card is missing, because the lookups below need a real node to search
        // in.
        ASSERT_NE(n, 0u) << c.short_id;
        std::string t = doc->text_content(n);
        EXPECT_NE(t.find(c.chip), std::string::npos) << t;
        EXPECT_NE(t.find("Ana Ruiz"), std::string::npos);
        // The stored wall-clock time as it is, and the total as money.
        EXPECT_NE(doc->find_by_text(n, "p", "06/03 09:30 · $12.500"), 0u) << t;
        EXPECT_NE(doc->find_by_text(n, "p", "Intentos: 3"), 0u);
        EXPECT_EQ(card_buttons(c.short_id), c.buttons) << c.short_id;
    }
    EXPECT_NE(doc->find_by_text(card("aaaaaaaa"), "p", "HTTP 422: Cliente inválido"), 0u);
    // The error is a paragraph of its own, as the line above shows, so drawing it here would make
    // four.
    EXPECT_EQ(doc->find_all(card("bbbbbbbb"), "p").size(), 3u);  // a blank error draws no box
}

// Synced is covered only here; the card test uses the other three statuses.
TEST_F(SyncQueueTest, StatusChipLabels) {
    struct Case {
        OfflineSaleStatus status;
        const char* label;
    } cases[] = {{OfflineSaleStatus::Pending, "Pendiente"},
                 {OfflineSaleStatus::Syncing, "Sincronizando"},
                 {OfflineSaleStatus::Synced, "Sincronizada"},
                 {OfflineSaleStatus::Failed, "Fallida"}};
    for (const auto& c : cases) EXPECT_STREQ(status_chip::status_label(c.status), c.label);
    // Day 1 and month 12 differ, so swapped fields would show, and the single digits check the
    // zero padding.
    EXPECT_EQ(sync_queue_modal::format_local_time(*DateTime::from_civil(2026, 12, 1, 7, 5, 0)),
              "01/12 07:05");
}

TEST_F(SyncQueueTest, ACardRetryShowsItsFailureUnderTheCardAndReloads) {
    fake->lists = {std::vector<OfflineSale>{sale(failed_id, OfflineSaleStatus::Failed, "HTTP 500: caído")}};
    fake->retry_one_answer = tl::unexpected(PosError::network("sin conexión"));
    // Holds the retry in flight so that the disabled button can be seen. The list itself is on
    // screen after open_queue without advancing the loop.
    fake->delay = 100ms;
    open_queue();
    click(card_button("aaaaaaaa", "Reintentar"));
    EXPECT_TRUE(disabled(card_button("aaaaaaaa", "Reintentar")));
    doc->dispatch(card_button("aaaaaaaa", "Reintentar"), "click");  // ignored while it runs
    loop->advance(100ms);
    settle();
    // Two clicks were sent but one retry is recorded.
    EXPECT_EQ(fake->retried, std::vector<Uuid>{uuid(failed_id)});
    // One load on opening and one after the retry, which reloads even though it failed.
    EXPECT_EQ(fake->list_calls, 2);
    // This is the retry's own error, not the sale's stored "HTTP 500: caído", and it has to
    // survive the reload.
    EXPECT_NE(doc->find_by_text(card("aaaaaaaa"), "p", PosError::network("sin conexión").display()), 0u)
        << text();
    EXPECT_FALSE(disabled(card_button("aaaaaaaa", "Reintentar")));
}

TEST_F(SyncQueueTest, AFailedReloadKeepsTheLastList) {
    // The entries answer successive loads: the first serves the opening, the second fails the
    // refresh.
    fake->lists = {std::vector<OfflineSale>{sale(pending_id, OfflineSaleStatus::Pending)},
                   tl::unexpected(PosError::local_db("bloqueada"))};
    open_queue();
    click(button("Actualizar"));
    EXPECT_NE(card("bbbbbbbb"), 0u);
    EXPECT_TRUE(shows(PosError::local_db("bloqueada").display()));
}

TEST_F(SyncQueueTest, RetryAllRunsForTheOpenShiftAndHoldsTheDialogOpenMeanwhile) {
    fake->retry_all_answer = tl::unexpected(PosError::message("Servidor ocupado."));
    fake->delay = 100ms;
    open_queue();
    click(button("Reintentar todas"));
    // The button changes its label while the call runs, so it has to be looked up under the new
    // one.
    NodeId busy = button("Sincronizando…");
    ASSERT_NE(busy, 0u);
    EXPECT_TRUE(disabled(busy));
    click(button("×"));  // no way out while it runs
    EXPECT_TRUE(queue_open());
    loop->advance(100ms);
    settle();
    EXPECT_EQ(fake->retried_shifts, std::vector<Uuid>{shift_id});
    EXPECT_TRUE(shows("Servidor ocupado.")) << text();  // still shown after the reload
    EXPECT_EQ(fake->list_calls, 2);
    click(button("×"));
    EXPECT_FALSE(queue_open());

    // Changed while the dialog is closed; reopening has to pick up the missing shift instead of
    // keeping the earlier id.
    fake->shift = std::optional<Uuid>();
    click(doc->find_all(doc->body(), "button").at(0));
    click(button("Reintentar todas"));
    loop->advance(100ms);
    settle();
    // The one entry is from the first run.
    EXPECT_EQ(fake->retried_shifts.size(), 1u);  // nothing to retry without a shift
    EXPECT_TRUE(shows("No hay turno activo."));
}

TEST_F(SyncQueueTest, DiscardAsksFirstKeepsTheConfirmationOnFailureAndReloadsOnSuccess) {
    // The second list is empty, so a reload after the discard is visible on screen as well as in
    // the call count.
    fake->lists = {std::vector<OfflineSale>{sale(failed_id, OfflineSaleStatus::Failed)},
                   std::vector<OfflineSale>{}};
    fake->discard_answer = tl::unexpected(PosError::local_db("bloqueada"));
    fake->delay = 100ms;
    open_queue();
    click(card_button("aaaaaaaa", "Descartar"));
    EXPECT_TRUE(shows("Descartar venta fallida"));
    EXPECT_NE(doc->find_by_text(doc->body(), "p",
                                "Esta venta no está en el servidor. Al descartarla no se podrá recuperar.\n\n"
                                "Total: $12.500\nCliente: Ana Ruiz\nError: Sin detalle de error"),
              0u)
        << text();
    EXPECT_TRUE(fake->discarded.empty());  // nothing before the confirmation

    NodeId confirm = doc->find_by_text(doc->body(), "button", "Descartar");
    // The card's button and the confirmation's have the same label, so the dark background class
    // tells them apart. The earlier text search is only the fallback if no button has that class.
    for (NodeId b : doc->find_all(doc->body(), "button"))
        if (doc->text_content(b) == "Descartar" &&
            doc->attribute(b, "class")->find("bg-slate-900") != std::string::npos)
            confirm = b;
    click(confirm);
    click(button("×"));  // ignored while the discard runs
    loop->advance(100ms);
    settle();
    EXPECT_EQ(fake->discarded, std::vector<Uuid>{uuid(failed_id)});
    EXPECT_TRUE(shows("Descartar venta fallida"));  // the confirmation stays, with the reason
    EXPECT_TRUE(shows(PosError::local_db("bloqueada").display()));
    // Still only the opening load: a failed discard changes nothing, so the list is not read
    // again.
    EXPECT_EQ(fake->list_calls, 1);

    fake->discard_answer = Result<void>{};
    // The same node is clicked again, which works because the confirmation stayed up after the
    // failure.
    click(confirm);
    loop->advance(100ms);
    settle();
    EXPECT_FALSE(shows("Descartar venta fallida"));
    EXPECT_EQ(fake->list_calls, 2);
    EXPECT_TRUE(shows("No hay ventas pendientes de sincronizar."));
}

TEST_F(SyncQueueTest, ClosingDropsAPendingDiscard) {
    fake->lists = {std::vector<OfflineSale>{sale(failed_id, OfflineSaleStatus::Failed)}};
    open_queue();
    click(card_button("aaaaaaaa", "Descartar"));
    // Escape closes only the topmost dialog, so the queue below must remain.
    doc->dispatch(doc->body(), "keydown", {.key = "Escape"});  // the confirmation is on top
    settle();
    EXPECT_FALSE(shows("Descartar venta fallida"));
    EXPECT_TRUE(queue_open());
    click(card_button("aaaaaaaa", "Descartar"));
    click(button("Cancelar"));
    click(button("×"));
    EXPECT_FALSE(queue_open());
    // Reopening must not bring back a confirmation that was dismissed earlier.
    click(doc->find_all(doc->body(), "button").at(0));
    EXPECT_FALSE(shows("Descartar venta fallida"));
    EXPECT_TRUE(fake->discarded.empty());
}

TEST_F(SyncQueueTest, AnExpiredSessionCoversTheScreenUntilTheCashierSignsInAgain) {
    mount_indicator();
    EXPECT_FALSE(shows("Sesión expirada"));
    ctx->session.mark_auth_expired();
    settle();
    EXPECT_TRUE(shows("Sesión expirada"));
    EXPECT_TRUE(shows("Las ventas guardadas no se han perdido. Se reanudará el envío automáticamente."));
    // Unlike the discard confirmation, the cover does not give way to Escape.
    doc->dispatch(doc->body(), "keydown", {.key = "Escape"});
    settle();
    EXPECT_TRUE(shows("Sesión expirada"));
    click(button("Ir al login"));
    // Guards the back() call below, which is undefined on an empty history.
    ASSERT_FALSE(page->history.empty());
    EXPECT_EQ(page->history.back().path, "/");
    // The cover follows the session state, so signing in again removes it without a new mount.
    ctx->session.mark_auth_active();
    settle();
    EXPECT_FALSE(shows("Sesión expirada"));
}

}  // namespace sync_queue_test
