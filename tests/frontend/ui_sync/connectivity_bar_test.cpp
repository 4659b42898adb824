// The system notice: which errors it lists, "OK" hiding one set of errors until the set
// changes, and the shift notice's retry.
#include "ui/components/pos/connectivity_bar.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "../shell/shell_fixture.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/timers.hpp"

namespace connectivity_bar_test {

using namespace quillmark_ui::ui::components::pos::connectivity_bar;
using namespace std::chrono_literals;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::state::app_state::PosContext;
using toolkit::async::Task;
using toolkit::dom::NodeId;

namespace {

using Text = std::optional<std::string>;

// Tests the system notice by reporting errors into the session and catalog state and reading what
// the document shows. The notice is mounted with a fake sender in place of the real shift request,
// which takes 100 ms of loop time and then succeeds or fails as the test has set. Tests that retry
// must therefore advance the loop, while plain error changes only need settle(). The fingerprint
// that tells one set of errors from another is checked separately as text.
struct FakeNotify {
    std::optional<PosError> failure;
    int calls = 0;
    Task<Result<void>> send() {
        // Counted before the wait, so a second send started during the first would show up at
        // once.
        ++calls;
        co_await toolkit::async::sleep(100ms);
        // Read after the wait, so what counts is the value of failure when the 100 ms are over.
        if (failure) co_return tl::unexpected(*failure);
        co_return Result<void>{};
    }
};

class ConnectivityBarTest : public ShellFixture {
protected:
    void mount_notice() {
        mount([this] {
            // Provided inside the mount and before the notice is built, so the test and the notice
            // share one context.
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            // The callback holds its own reference to the fake, so it does not depend on the
            // fixture's member staying the same.
            return ConnectivityBarWith([f = fake] { return f->send(); });
        });
    }
    bool notice_open() const { return shows("Aviso del sistema"); }

    std::shared_ptr<FakeNotify> fake = std::make_shared<FakeNotify>();
    std::optional<PosContext> ctx;
};

}  // namespace

TEST(ErrorsFingerprint, AnAbsentErrorAndAnEmptyOneDiffer) {
    // An absent error is written as None and a present one as quoted text inside Some, so an empty
    // message still counts as an error.
    EXPECT_EQ(errors_fingerprint(std::nullopt, Text("sin red"), Text("")),
              R"(None|Some("sin red")|Some(""))");
    EXPECT_NE(errors_fingerprint(std::nullopt, std::nullopt, std::nullopt),
              errors_fingerprint(Text(""), std::nullopt, std::nullopt));
    // Quotes and separators inside a text cannot make two different sets look alike.
    EXPECT_NE(errors_fingerprint(Text(R"(a")|Some("b)"), std::nullopt, std::nullopt),
              errors_fingerprint(Text("a"), Text("b"), std::nullopt));
}

TEST_F(ConnectivityBarTest, ListsEachErrorThatIsPresent) {
    // The database and catalog messages get a prefix in the notice, while the shift message is
    // shown as it is.
    struct Case {
        Text db, catalog, shift;
        std::vector<std::string> lines;  // empty: no notice
    } cases[] = {
        {{}, {}, {}, {}},
        {Text("disco lleno"), {}, {}, {"Base de datos local: disco lleno"}},
        {{}, Text("HTTP 500"), {}, {"Catálogo: HTTP 500"}},
        {{}, {}, Text("Turno sin confirmar."), {"Turno sin confirmar."}},
        {Text("disco lleno"),
         Text("HTTP 500"),
         Text("Turno sin confirmar."),
         {"Base de datos local: disco lleno", "Catálogo: HTTP 500", "Turno sin confirmar."}},
    };
    for (const auto& c : cases) {
        mount_notice();
        // Passing no error reports a database check that went well. The catalog needs no such
        // reset, because each case mounts a new context.
        ctx->session.report_db_check(c.db);
        if (c.catalog) ctx->catalog.fail_load(*c.catalog);
        if (c.shift)
            ctx->session.report_shift_sync_error(*c.shift);
        else
            ctx->session.clear_shift_sync_error();
        settle();
        EXPECT_EQ(notice_open(), !c.lines.empty()) << text();
        // Matches the paragraph's own text, so each error must have its own line.
        for (const auto& line : c.lines) EXPECT_NE(doc->find_by_text(doc->body(), "p", line), 0u) << line;
        // The retry belongs to the shift notice only.
        EXPECT_EQ(button("Reintentar") != 0u, c.shift.has_value());
        // Takes the notice down before the next case mounts another one.
        root.dispose();
    }
}

TEST_F(ConnectivityBarTest, OkHidesTheSetOfErrorsUntilItChanges) {
    mount_notice();
    ctx->catalog.fail_load("HTTP 500");
    ctx->session.report_shift_sync_error("Turno sin confirmar.");
    settle();
    // With the shift error cleared by this click, the catalog error alone is the set that stays
    // hidden.
    click(button("OK"));
    EXPECT_FALSE(notice_open());
    EXPECT_EQ(ctx->session.shift_sync_error().get_untracked(), std::nullopt);  // OK clears the shift notice

    ctx->catalog.fail_load("HTTP 500");  // the same error again: still dismissed
    settle();
    EXPECT_FALSE(notice_open());

    // The shift text does not return here, since OK removed it from the session and did not just
    // hide it.
    ctx->session.report_db_check(std::string("disco lleno"));  // a new error: back, with both lines
    settle();
    EXPECT_TRUE(notice_open());
    EXPECT_TRUE(shows("Base de datos local: disco lleno"));
    EXPECT_TRUE(shows("Catálogo: HTTP 500"));

    click(button("OK"));
    // What remains is the catalog error alone, the very set the first OK had hidden. It shows
    // again, so only the latest dismissal counts.
    ctx->session.report_db_check(std::nullopt);  // one error gone is a new set too
    settle();
    EXPECT_TRUE(notice_open());
    EXPECT_FALSE(shows("Base de datos local"));
}

TEST_F(ConnectivityBarTest, RetryRunsOnceAtATimeAndReportsItsFailureInTheNotice) {
    fake->failure = PosError::network("sin conexión");
    mount_notice();
    ctx->session.report_shift_sync_error("Turno sin confirmar.");
    settle();
    click(button("Reintentar"));
    // The sender is still waiting at this point, so the button shows its busy label.
    NodeId busy = button("Reintentando…");
    ASSERT_NE(busy, 0u);
    EXPECT_TRUE(disabled(busy));
    // A click on the disabled button must not start a second send; the count of 1 further down
    // proves it.
    doc->dispatch(busy, "click");
    settle();
    // Ends the sender's wait, and the failure then replaces the earlier shift message.
    loop->advance(100ms);
    settle();
    EXPECT_EQ(fake->calls, 1);
    EXPECT_TRUE(shows("No se pudo sincronizar el turno con el servidor: " +
                      PosError::network("sin conexión").display() + "."))
        << text();
    EXPECT_NE(button("Reintentar"), 0u);
    EXPECT_TRUE(notice_open());  // a new text is a new set of errors

    // With the failure removed, the second attempt succeeds. The count of 2 shows that the button
    // works again after a failed try.
    fake->failure.reset();
    click(button("Reintentar"));
    loop->advance(100ms);
    settle();
    EXPECT_EQ(fake->calls, 2);
    EXPECT_FALSE(shows("Reintentando…"));
}

// Guards against a notice that stops reading at the first error it finds: it would not be
// subscribed to the catalog error and would stay hidden here.
TEST_F(ConnectivityBarTest, AChangeOfAnyErrorIsSeenWhileAnotherOneStays) {
    mount_notice();
    ctx->session.report_db_check(std::string("disco lleno"));
    settle();
    click(button("OK"));
    ctx->catalog.fail_load("HTTP 500");  // the database error still there
    settle();
    EXPECT_TRUE(notice_open());
    EXPECT_TRUE(shows("Catálogo: HTTP 500"));
}

}  // namespace connectivity_bar_test
