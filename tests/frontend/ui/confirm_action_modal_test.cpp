// The confirmation dialog as every dialog is written: the caller owns whether it is open,
// runs the work through an action, shows the action's pending state as busy and its error
// in the dialog; the dialog takes the focus, keeps it inside and gives it back.
#include "ui/components/pos/confirm_action_modal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "toolkit/async/action.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/async/timers.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace confirm_action_modal_test {

using namespace toolkit::dom;
using namespace toolkit::reactive;
using namespace std::chrono_literals;
using quillmark_ui::core::error::PosError;
using quillmark_ui::core::error::Result;
using quillmark_ui::ui::components::pos::confirm_action_modal::ConfirmActionModal;
using toolkit::async::Task;

namespace {

// A writing service: answers after a request of 100 ms.
struct FakeShiftService {
    std::vector<bool> answers;  // true: success, in order
    int calls = 0;
    Task<Result<int>> close_shift() {
        bool ok = answers.at(static_cast<std::size_t>(calls++));
        co_await toolkit::async::sleep(100ms);
        if (!ok) co_return tl::unexpected(PosError::network("sin conexión"));
        co_return 7;
    }
};

class ConfirmActionModalTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_shared<MemoryDom>();
        set_backend(doc);
        loop = std::make_shared<toolkit::async::ManualLoop>();
        toolkit::async::set_event_loop(loop);
    }
    void TearDown() override {
        root.reset();
        EXPECT_EQ(doc->stale_uses(), 0u);
        toolkit::async::set_event_loop(nullptr);
        set_backend(nullptr);
    }

    // The calling view: a button that opens the confirmation, which closes the shift.
    void mount_page(std::string cancel_label) {
        root.emplace(mount([this, cancel_label] {
            auto open = create_signal(false);
            auto close = toolkit::async::action([this] { return service.close_shift(); });
            create_effect([open, close] {
                if (close.value()) open.set(false);  // done: the caller closes the dialog
            });
            return div(
                button(attr("name", "opener"), on("click", [open] { open.set(true); }), "Cerrar turno"),
                ConfirmActionModal({
                    [open] { return open.get(); },
                    [] { return std::string("Cerrar turno"); },
                    [close] {
                        std::string text = "Se cerrará el turno.\nNo se puede deshacer.";
                        if (auto e = close.error())
                            text += "\n" + quillmark_ui::core::error::pos_user_error_message(*e);
                        return text;
                    },
                    [] { return std::string("Cerrar"); },
                    [cancel_label] { return cancel_label; },
                    [close] { return close.pending(); },
                    [close] { close.run(); },
                    [open] { open.set(false); },
                }));
        }));
    }

    NodeId opener() const { return doc->find_all(doc->body(), "button").at(0); }
    NodeId panel() const {
        for (NodeId n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "role") == "dialog") return n;
        return 0;
    }
    NodeId dialog_button(std::size_t i) const { return doc->find_all(panel(), "button").at(i); }
    std::string text(NodeId n) const { return doc->text_content(n); }
    bool disabled(NodeId n) const { return doc->attribute(n, "disabled").has_value(); }
    void open_it() {
        doc->user_focus(opener());
        doc->dispatch(opener(), "click");
        loop->run_until_idle();  // the frame the dialog is painted in
    }
    void escape() {
        doc->dispatch(doc->focused() ? doc->focused() : doc->body(), "keydown", {.key = "Escape"});
    }

    std::shared_ptr<MemoryDom> doc;
    std::shared_ptr<toolkit::async::ManualLoop> loop;
    std::optional<Root> root;
    FakeShiftService service;
};

}  // namespace

TEST_F(ConfirmActionModalTest, OpensFocusedKeepsTheFocusInsideAndEscapeGivesItBack) {
    mount_page("Volver");
    EXPECT_EQ(panel(), 0u);
    open_it();
    ASSERT_NE(panel(), 0u);
    EXPECT_EQ(text(doc->find_all(panel(), "h2").at(0)), "Cerrar turno");
    EXPECT_EQ(text(doc->find_all(panel(), "p").at(0)), "Se cerrará el turno.\nNo se puede deshacer.");
    NodeId cancel = dialog_button(0), confirm = dialog_button(1);
    EXPECT_EQ(text(cancel), "Volver");
    EXPECT_EQ(text(confirm), "Cerrar");
    EXPECT_EQ(doc->focused(), cancel);  // the first control

    // The keyboard stays in the dialog: Tab past the last control, Shift+Tab before the first.
    doc->user_focus(confirm);
    doc->dispatch(confirm, "keydown", {.key = "Tab"});
    EXPECT_EQ(doc->focused(), cancel);
    doc->dispatch(cancel, "keydown", {.key = "Tab", .shift = true});
    EXPECT_EQ(doc->focused(), confirm);

    escape();
    EXPECT_EQ(panel(), 0u);
    EXPECT_EQ(doc->focused(), opener());
    EXPECT_EQ(service.calls, 0);
}

TEST_F(ConfirmActionModalTest, BusyWhileTheWorkRunsThenShowsTheErrorThenClosesOnSuccess) {
    service.answers = {false, true};
    mount_page("");
    open_it();
    NodeId cancel = dialog_button(0), confirm = dialog_button(1);
    EXPECT_EQ(text(cancel), "Cancelar");  // an empty cancel label

    doc->dispatch(confirm, "click");
    EXPECT_TRUE(disabled(confirm));
    EXPECT_TRUE(disabled(cancel));
    EXPECT_EQ(text(confirm), "Procesando…");
    doc->dispatch(confirm, "click");  // ignored while busy, and so is Escape
    escape();
    ASSERT_NE(panel(), 0u);

    loop->advance(100ms);
    EXPECT_EQ(service.calls, 1);
    EXPECT_FALSE(disabled(confirm));
    EXPECT_EQ(text(confirm), "Cerrar");
    EXPECT_EQ(text(doc->find_all(panel(), "p").at(0)),
              "Se cerrará el turno.\nNo se puede deshacer.\n" +
                  quillmark_ui::core::error::pos_user_error_message(PosError::network("sin conexión")));

    doc->dispatch(confirm, "click");  // try again: the error clears while it runs
    EXPECT_EQ(text(doc->find_all(panel(), "p").at(0)), "Se cerrará el turno.\nNo se puede deshacer.");
    loop->advance(100ms);
    EXPECT_EQ(service.calls, 2);
    EXPECT_EQ(panel(), 0u);
    EXPECT_EQ(doc->focused(), opener());
}

TEST_F(ConfirmActionModalTest, ClosingTheDialogMidRequestLetsTheWorkFinish) {
    service.answers = {true};
    mount_page("");
    open_it();
    doc->dispatch(dialog_button(1), "click");
    root.reset();  // the whole page goes away while the request is out
    loop->advance(100ms);
    EXPECT_EQ(service.calls, 1);
    EXPECT_EQ(loop->pending_timers(), 0u);
}

}  // namespace confirm_action_modal_test
