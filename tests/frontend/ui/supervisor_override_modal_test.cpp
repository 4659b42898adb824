// The supervisor dialog: it opens for a held-back discount, checks the credentials with
// the server and applies the discount only once they are accepted; every refusal leaves
// the cart as it was and the dialog open with what was typed.
#include "ui/components/pos/supervisor_override_modal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "../infrastructure/fake_transport.hpp"
#include "../infrastructure/run_task.hpp"
#include "application/app_env.hpp"
#include "application/sale_checkout.hpp"
#include "application/services.hpp"
#include "state/app_state.hpp"
#include "toolkit/async/manual_loop.hpp"
#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "ui/pages/sale_prompts.hpp"

namespace supervisor_override_modal_test {

using namespace toolkit::dom;
using quillmark_ui::application::app_env::AppEnv;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::domain::cart::DiscountKind;
using quillmark_ui::infrastructure::storage::parked_store::ParkedSale;
using quillmark_ui::state::app_state::PosContext;
using quillmark_ui::ui::components::pos::supervisor_override_modal::SupervisorOverrideModal;
using quillmark_ui::ui::pages::sale_prompts::PendingDiscountRequest;
using quillmark_ui::ui::pages::sale_prompts::SalePrompts;

namespace {

Decimal dec(const char* text) {
    return Decimal::parse(text).value();
}
const Uuid product = *Uuid::parse("11111111-2222-4333-8444-555555555555");
// Two tabs, so that a test can show an override given on one does not reach the other.
const Uuid tab_a = *Uuid::parse("aaaaaaaa-2222-4333-8444-555555555555");
const Uuid tab_b = *Uuid::parse("bbbbbbbb-2222-4333-8444-555555555555");
const Uuid shift = *Uuid::parse("cccccccc-2222-4333-8444-555555555555");
// Has to match the supervisorUserId in the accepted answer further down.
const Uuid supervisor = *Uuid::parse("7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
// The fake server's clock reads 1700000000.123 s; the page's clock 1700000000 s.
const DateTime page_now = DateTime::from_unix(1700000000);

class SupervisorOverrideModalTest : public ::testing::Test {
protected:
    // The environment, the checkout service and the prompts are provided inside the mount and
    // before the dialog is built, because the dialog looks them up there.
    void SetUp() override {
        doc = std::make_shared<MemoryDom>();
        set_backend(doc);
        loop = std::make_shared<toolkit::async::ManualLoop>();
        toolkit::async::set_event_loop(loop);
        root.emplace(mount([this] {
            // The clock is a callback that reads the member on each call, so a test moves time
            // simply by assigning to now.
            auto env = quillmark_ui::application::app_env::make_app_env(
                {}, [this] { return now; }, net.api());
            quillmark_ui::application::app_env::provide_app_env(env);
            // The live checkout over the fake transport: the requests themselves are checked.
            quillmark_ui::application::services::provide_service(
                quillmark_ui::application::sale_checkout::live_sale_checkout(env));
            parked = env.parked_store;
            quillmark_ui::ui::pages::sale_prompts::provide_sale_prompts(prompts);
            ctx = env.ctx;
            ctx->tabs.show_loaded({tab(tab_a), tab(tab_b)});
            return SupervisorOverrideModal();
        }));
    }
    // The loop runs once more after the unmount, so a task left over finishes without its dialog.
    // If it still touched a removed element, the stale count would show it.
    void TearDown() override {
        root.reset();
        loop->run_until_idle();
        EXPECT_EQ(doc->stale_uses(), 0u);
        toolkit::async::set_event_loop(nullptr);
        set_backend(nullptr);
    }

    // One line of two units at 50000, without a discount or an override, so any change seen later
    // comes from the dialog.
    static ParkedSale tab(Uuid id) {
        CartLine l;
        l.product.id = product;
        l.product.name = "Café de origen";
        l.product.unit_price = dec("50000");
        l.product.iva_percent = dec("19");
        l.quantity = dec("2");
        ParkedSale t;
        t.id = id;
        t.shift_id = shift;
        t.cart.lines = {l};
        return t;
    }
    // Puts the page in the state the dialog opens from: a line being edited and a 25 percent
    // discount held back by a cap of 15.5 percent. The two are separate: closing drops the
    // discount and keeps the edited line, while acceptance clears both.
    void ask_discount() {
        prompts.edit_line(product);
        prompts.hold_discount(PendingDiscountRequest{product, dec("25"), DiscountKind::Percent, dec("15.5")});
    }

    NodeId panel() const {
        for (NodeId n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "role") == "dialog") return n;
        return 0;
    }
    std::string text() const { return doc->text_content(doc->body()); }
    bool shows(const std::string& s) const { return text().find(s) != std::string::npos; }
    // Index 0 is the user name and 1 the password, in page order.
    NodeId field(std::size_t i) const { return doc->find_all(panel(), "input").at(i); }
    // Reads the live value property, which is what the user sees, and treats an unset one as
    // empty.
    std::string typed(std::size_t i) const {
        auto v = doc->property(field(i), "value");
        return v ? std::get<std::string>(*v) : std::string();
    }
    void type(std::size_t i, std::string value) {
        EventData data;
        data.value = std::move(value);
        doc->dispatch(field(i), "input", data);
    }
    // Submits the form and then runs the loop, so a queued answer has been handled on return. With
    // the transport on hold, it returns while the request is still open.
    void enter() {
        doc->dispatch(doc->find_all(panel(), "form").at(0), "submit");
        loop->run_until_idle();
    }
    // Found by position, since its label changes from "Autorizar" to "Validando…" while a request
    // is open.
    NodeId submit_button() const { return doc->find_all(panel(), "button").back(); }
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    void click(const char* label) {
        NodeId b = doc->find_by_text(panel(), "button", label);
        ASSERT_NE(b, 0u) << label;
        doc->dispatch(b, "click");
        loop->run_until_idle();
    }
    // A copy of the first line of the active tab, so it must be called again after each change.
    CartLine line() const { return ctx->tabs.active_tab_untracked()->cart.lines.at(0); }

    std::shared_ptr<MemoryDom> doc;
    std::shared_ptr<toolkit::async::ManualLoop> loop;
    // The members declared below are destroyed before this one, though the mounted tree uses some
    // of them. TearDown resets it explicitly while they still exist.
    std::optional<toolkit::reactive::Root> root;
    std::optional<PosContext> ctx;
    SalePrompts prompts;
    std::shared_ptr<quillmark_ui::infrastructure::storage::parked_store::ParkedStore> parked;
    fakes::Env net;
    DateTime now = page_now;
};

}  // namespace

TEST_F(SupervisorOverrideModalTest, OpensForAPendingDiscountAndClosingDropsIt) {
    EXPECT_EQ(panel(), 0u);
    ask_discount();
    ASSERT_NE(panel(), 0u);
    EXPECT_TRUE(shows("Necesita supervisor"));
    EXPECT_TRUE(
        shows("El descuento supera el tope del método (15.5%). Ingrese credenciales de un supervisor con el "
              "permiso correspondiente."));
    EXPECT_EQ(doc->attribute(field(1), "type"), std::optional<std::string>("password"));
    EXPECT_EQ(doc->text_content(submit_button()), "Autorizar");

    // Each way out must drop the held discount and reset the form, including the error left by the
    // incomplete submit.
    for (const char* way : {"×", "Cancelar", "Escape"}) {
        SCOPED_TRACE(way);
        ask_discount();
        type(0, "maria");
        enter();  // no password: leaves an error to reset
        EXPECT_TRUE(shows("Usuario y contraseña son obligatorios."));
        // The key goes to the focused element, or to the body when nothing has focus.
        if (std::string(way) == "Escape")
            doc->dispatch(doc->focused() ? doc->focused() : doc->body(), "keydown", {.key = "Escape"});
        else
            click(way);
        EXPECT_EQ(panel(), 0u);
        EXPECT_FALSE(prompts.pending_discount().get_untracked());
        ask_discount();  // opened again: an empty form, no error
        EXPECT_EQ(typed(0), "");
        EXPECT_EQ(typed(1), "");
        EXPECT_FALSE(shows("obligatorios"));
        // The match is case-sensitive: the dialog's standing text says "credenciales" in lower
        // case, so only the refusal message could match.
        EXPECT_FALSE(shows("Credenciales"));
        click("Cancelar");
    }
    EXPECT_EQ(line().discount_value, Decimal{});
    EXPECT_FALSE(ctx->tabs.active_tab_untracked()->override_user_id);
    // Closing gives up only the discount; the line is still being edited, so the cashier can enter
    // another value.
    EXPECT_EQ(prompts.editing_line().get_untracked(), std::optional<Uuid>(product));
}

TEST_F(SupervisorOverrideModalTest, BothCredentialsAreRequiredBeforeAnythingIsSent) {
    struct Case {
        const char* user;
        const char* password;
        bool sent;
        const char* body;
    };
    // The user name is trimmed both for the check and in the request. The password is neither
    // trimmed nor rejected for being only spaces.
    const Case cases[] = {
        {"", "1234", false, ""},
        {"   ", "1234", false, ""},  // spaces only: empty
        {"maria", "", false, ""},
        {"  maria ", "  ", true, R"({"username":"maria","password":"  "})"},  // a password is as typed
    };
    ask_discount();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        net.transport->requests.clear();
        // An answer is queued even for the cases that send nothing, so an unwanted request would
        // complete and be counted. The refusal keeps the dialog open.
        net.transport->reply(200, R"({"ok":false})");
        type(0, c.user);
        type(1, c.password);
        enter();
        ASSERT_EQ(net.transport->requests.size(), c.sent ? 1u : 0u);
        if (c.sent)
            EXPECT_EQ(net.transport->requests[0].body, std::optional<std::string>(c.body));
        else
            EXPECT_TRUE(shows("Usuario y contraseña son obligatorios."));
        // Drops an answer nobody used; otherwise it would be taken by a later case.
        net.transport->next.clear();
    }
}

TEST_F(SupervisorOverrideModalTest, AnAcceptedSupervisorAppliesTheHeldBackDiscount) {
    ask_discount();
    // Keeps the request unanswered, so the busy state can be inspected until finish is called.
    net.transport->hold = true;
    type(0, "maria");
    type(1, "1234");
    enter();
    EXPECT_EQ(doc->text_content(submit_button()), "Validando…");
    EXPECT_TRUE(doc->attribute(submit_button(), "disabled").has_value());
    enter();  // ignored while busy
    EXPECT_EQ(net.transport->requests.size(), 1u);

    fakes::http::TransportAnswer ok;
    ok.status = 200;
    ok.body = std::string(R"({"ok":true,"supervisorUserId":"7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"})");
    net.transport->finish(ok);
    loop->run_until_idle();

    EXPECT_EQ(panel(), 0u);
    EXPECT_FALSE(prompts.pending_discount().get_untracked());
    EXPECT_FALSE(prompts.editing_line().get_untracked());
    EXPECT_EQ(line().discount_value, dec("25"));
    EXPECT_EQ(line().discount_kind, DiscountKind::Percent);
    auto t = *ctx->tabs.active_tab_untracked();
    EXPECT_EQ(t.override_user_id, std::optional<Uuid>(supervisor));
    // No expiry in the answer: 60 s from the answer.
    EXPECT_EQ(t.override_expires_at, std::optional<DateTime>(DateTime::from_unix(1700000060, 123000000)));
    // The override is the tab's: stored with it, active until it expires, not on other tabs.
    auto listing = parked->list(shift);
    auto stored = fakes::run_now(std::move(listing));
    ASSERT_TRUE(stored);
    // Two tabs were loaded but only one is in the store: the tab that received the override was
    // saved, and the other was not.
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->at(0).override_user_id, std::optional<Uuid>(supervisor));
    EXPECT_TRUE(ctx->tabs.has_active_override());
    // At 1700000060 the override has 0.123 seconds left and still counts; one second later it is
    // over.
    now = DateTime::from_unix(1700000060);
    EXPECT_TRUE(ctx->tabs.has_active_override());
    now = DateTime::from_unix(1700000061);
    EXPECT_FALSE(ctx->tabs.has_active_override());
    // The clock goes back first, so that the missing override on the other tab is due to the tab
    // and not to the expiry.
    now = page_now;
    ctx->tabs.activate(tab_b);
    EXPECT_FALSE(ctx->tabs.has_active_override());

    ctx->tabs.activate(tab_a);
    ask_discount();  // opened again later: an empty form
    EXPECT_EQ(typed(0), "");
    EXPECT_EQ(typed(1), "");
    EXPECT_EQ(doc->text_content(submit_button()), "Autorizar");
}

// The credentials are typed once, before the loop. Each case submits the same form again, so it
// also proves that the refusal before it cleared nothing and left the button usable.
TEST_F(SupervisorOverrideModalTest, RefusalsKeepTheCartAndWhatWasTyped) {
    struct Case {
        const char* name;
        std::uint16_t status;  // 0: the request never got an answer
        const char* body;
        // A string and not a literal pointer, because the offline text is built by the error type
        // itself.
        std::string error;
    };
    const Case cases[] = {
        {"wrong credentials", 401, R"({"message":"no"})",
         "Credenciales inválidas o sin permiso para autorizar."},
        {"no permission", 200, R"({"ok":false})", "El usuario no tiene permiso para autorizar descuentos."},
        {"no user id", 200, R"({"ok":true})", "Respuesta inválida del servidor."},
        {"offline", 0, "", quillmark_ui::core::PosError::network("Failed to fetch").display()},
    };
    ask_discount();
    type(0, "maria");
    type(1, "9999");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.status)
            net.transport->reply(c.status, c.body);
        else
            net.transport->fail("Failed to fetch");
        enter();  // typed once: each refusal keeps the values for the next try
        ASSERT_NE(panel(), 0u);
        EXPECT_TRUE(shows(c.error)) << text();
        // Requests pile up over the cases, so the last one is the one just sent.
        EXPECT_EQ(net.transport->requests.back().body,
                  std::optional<std::string>(R"({"username":"maria","password":"9999"})"));
        EXPECT_EQ(doc->text_content(submit_button()), "Autorizar");
        EXPECT_FALSE(doc->attribute(submit_button(), "disabled").has_value());
        EXPECT_TRUE(prompts.pending_discount().get_untracked());
        // No discount and no override on the tab, while the held request is still pending for the
        // next try.
        EXPECT_EQ(line().discount_value, Decimal{});
        EXPECT_FALSE(ctx->tabs.active_tab_untracked()->override_user_id);
    }
}

TEST_F(SupervisorOverrideModalTest, ServerTextIsShownAsText) {
    ask_discount();
    // An unexpected status whose body contains markup: whatever part of it the dialog shows must
    // not become an element.
    net.transport->reply(500, "<b>caído</b>");
    type(0, "maria");
    type(1, "9999");
    enter();
    EXPECT_TRUE(doc->find_all(panel(), "b").empty());
}

}  // namespace supervisor_override_modal_test
