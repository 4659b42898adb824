// The sign-in page over the shared fake: the token field's input rule, pairing and its
// failures, unpairing, the sign-in and what a good one leaves behind, and the texts of a
// failed sign-in.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fakes/fake_login.hpp"
#include "application/services.hpp"
#include "shell_fixture.hpp"
#include "state/app_state.hpp"
#include "ui/components/pairing_token_field.hpp"
#include "ui/pages/login_error.hpp"
#include "ui/pages/login_page.hpp"

namespace login_page_test {

namespace {

using namespace quillmark_ui::ui::pages;
using quillmark_ui::application::login::PosRegisterInfo;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Result;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::tenant_info::TenantPosInfo;
using quillmark_ui::state::app_state::PosContext;

// Drives the sign-in page through DOM events and checks three things: the text it shows, the calls
// and values the fake login recorded, and where the router went. A page test sets the fake's
// answers first, then mounts, then types and presses, because the page works against that same
// fake object from the moment it is built. The mounted page and the test body also share the
// application context, so the session can be read after a sign-in. The token filter and the error
// texts are plain functions and are tested directly, without a page.
const Uuid register_id = *Uuid::parse("5f0e6d2c-8a41-4b3e-a2f7-9c1d0e4b6a11");
const Uuid tenant_id = *Uuid::parse("0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50");

// PairingOutcomes looks for the register and branch names given here on the page, so a change to
// these strings must be made there too.
PosRegisterInfo caja1() {
    PosRegisterInfo info;
    info.register_id = register_id;
    info.register_name = "Caja 1";
    info.branch_name = "Sede Centro";
    info.tenant_id = tenant_id;
    info.company_code = "DEMO";
    return info;
}

// Each call builds an equal value, so the sign-in test can compare the stored session with a fresh
// cashier(). The tenant is the one caja1() uses, and its id turns up again in the expected
// "invalidate" log entry.
PosCashierIdentity cashier() {
    PosCashierIdentity id;
    id.user_id = *Uuid::parse("3e8f1a2b-4c5d-4e6f-8a9b-0c1d2e3f4a5b");
    id.tenant_id = tenant_id;
    id.display_name = "Cajero Demo";
    return id;
}

class LoginPageTest : public ShellFixture {
protected:
    void mount_page() {
        // The context and the service are provided before LoginPage() is built, so that its
        // lookups can find them. Keeping the context in ctx lets the test read the session
        // afterwards.
        mount([this] {
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            // The explicit type argument names the Login interface, not FakeLogin, as the type the
            // service is provided under.
            quillmark_ui::application::services::provide_service<quillmark_ui::application::login::Login>(
                fake_login);
            return LoginPage();
        });
    }
    // Recognises the token field by its length limit of 12, written as attribute text. It returns
    // 0 when no such input is drawn, which UnpairingNeedsTheCashiersYes uses to tell whether the
    // pairing form is back.
    toolkit::dom::NodeId token_input() const {
        for (auto n : doc->find_all(doc->body(), "input"))
            if (doc->attribute(n, "maxlength") == "12") return n;
        return 0;
    }
    // Tells the user field from the password field by their autocomplete values, "username" and
    // "current-password". The result is 0 when there is no match, and type() then reports the
    // failure.
    toolkit::dom::NodeId input_with(const char* autocomplete) const {
        for (auto n : doc->find_all(doc->body(), "input"))
            if (doc->attribute(n, "autocomplete") == autocomplete) return n;
        return 0;
    }
    // Reads the live value property, not an attribute. A missing property gives an empty string,
    // so an empty result does not tell a blank field from one that has no value at all.
    std::string value_of(toolkit::dom::NodeId n) const {
        auto v = doc->property(n, "value");
        return v ? std::get<std::string>(*v) : std::string();
    }
    // Sends the whole text as one input event that replaces the value, so typing "abcde" and then
    // "abcde6" means two complete values and not an appended 6.
    void type(toolkit::dom::NodeId n, const std::string& text) {
        // A fatal assertion leaves only this helper. The test is marked as failed, but its body
        // carries on after the call.
        ASSERT_NE(n, 0u);
        toolkit::dom::EventData data;
        data.value = text;
        doc->dispatch(n, "input", data);
        settle();
    }
    // The event goes to the form itself, so a submit does not depend on the button being enabled
    // or on the fields being filled.
    void submit() {
        doc->dispatch(doc->find_all(doc->body(), "form").at(0), "submit");
        settle();
    }

    std::shared_ptr<fakes::FakeLogin> fake_login = std::make_shared<fakes::FakeLogin>();
    // Bound once to the object made on the line above, so the declaration order matters. To start
    // afresh, assign a new value to the object, as PairingOutcomes does; pointing fake_login at
    // another object would leave this reference on the old one.
    fakes::FakeLogin& fake = *fake_login;
    // Empty until mount_page() has run, so a test may dereference it only after mounting.
    std::optional<PosContext> ctx;
};

// Letter case is kept and the rest is filtered out: "CAJA-DEMO-01" loses its two hyphens and
// leaves 10 characters, the 20 letters are cut to 12, and "ñandú42" loses both accented letters,
// which leaves "and42".
TEST(PairingToken, KeepsTheFirstTwelveAsciiLettersAndDigits) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"CAJA-DEMO-01", "CAJADEMO01"},
        {"abc 123", "abc123"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKL"},
        {"ñandú42", "and42"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quillmark_ui::ui::components::sanitize_pairing_token(c.typed), c.kept) << c.typed;
}

TEST_F(LoginPageTest, TheTokenFieldDropsWhatIsNotATokenAndEnablesPairingAtSix) {
    mount_page();
    EXPECT_TRUE(shows("Empareja la terminal con su caja para empezar."));
    // Looked up once and used for all three inputs, so the test also relies on the field's node
    // surviving each redraw.
    auto field = token_input();
    type(field, "abc-d");
    // Five characters were typed and four remain, so the filtered text is written back to the
    // field. The button stays disabled at four and at five and opens at six.
    EXPECT_EQ(value_of(field), "abcd");
    EXPECT_TRUE(disabled(button("Emparejar")));
    type(field, "abcde");
    EXPECT_TRUE(disabled(button("Emparejar")));
    type(field, "abcde6");
    EXPECT_FALSE(disabled(button("Emparejar")));
}

TEST_F(LoginPageTest, PairingOutcomes) {
    struct Case {
        const char* name;
        Result<PosRegisterInfo> answer;
        // Matters only when the answer carries a register, since saving comes after the token has
        // been resolved.
        std::optional<std::string> save_failure;
        const char* shown;
        bool paired;
    };
    // A 404 has a text of its own and its body is not shown. The other resolve errors keep their
    // own message behind a common prefix. In "storage refused" the token resolves but the save
    // fails, so the terminal must still count as unpaired.
    const std::vector<Case> cases = {
        {"unknown token", tl::unexpected(PosError::http(404, R"({"message":"no"})")), std::nullopt,
         "El token no corresponde a ninguna caja activa.", false},
        {"server error", tl::unexpected(PosError::http(500, "boom")), std::nullopt,
         "No se pudo resolver el token: Velmora: boom", false},
        {"no network", tl::unexpected(PosError::network("Failed to fetch")), std::nullopt,
         "No se pudo resolver el token: Sin conexión o error de red: Failed to fetch", false},
        {"storage refused", caja1(), std::string("localStorage no disponible"),
         "No se pudo guardar el emparejamiento: localStorage no disponible", false},
        {"paired", caja1(), std::nullopt, "Terminal emparejada", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls SetUp and TearDown once per test, not once per row. Tearing down first
        // closes the page already set up, and the last SetUp leaves one for the framework's own
        // TearDown.
        TearDown();
        SetUp();
        // Overwrites the object in place, so that fake, fake_login and the page to be mounted all
        // see the reset state, with no tokens left from the previous row.
        fake = fakes::FakeLogin{};
        fake.resolved = c.answer;
        fake.save_failure = c.save_failure;
        mount_page();
        // Exactly 12 letters and digits, so the filter passes the token unchanged and the recorded
        // request can be compared with it.
        type(token_input(), "CAJADEMO0001");
        click(button("Emparejar"));
        EXPECT_EQ(fake.tokens, std::vector<std::string>{"CAJADEMO0001"});
        EXPECT_TRUE(shows(c.shown)) << text();
        EXPECT_EQ(fake.stored.has_value(), c.paired);
        if (c.paired) {
            EXPECT_TRUE(shows("Caja 1"));
            EXPECT_TRUE(shows("Sede Centro"));
            EXPECT_TRUE(shows("Usuario cajero y PIN o contraseña."));
        } else {
            // The field keeps the token, and the controls are usable again.
            EXPECT_EQ(value_of(token_input()), "CAJADEMO0001");
            EXPECT_FALSE(disabled(button("Emparejar")));
        }
    }
}

// Five characters is the longest token that is still too short.
TEST_F(LoginPageTest, AShortTokenIsRefusedWithoutARequest) {
    mount_page();
    type(token_input(), "abc12");
    // The button is disabled; a press that gets through anyway still sends nothing.
    click(button("Emparejar"));
    EXPECT_TRUE(fake.tokens.empty());
}

TEST_F(LoginPageTest, UnpairingNeedsTheCashiersYes) {
    // A stored pairing, set before mounting, makes the page open in its paired state, where
    // "Cambiar terminal" can be pressed.
    fake.stored = PairedRegister{register_id, "Caja 1", "Sede Centro", "DEMO"};
    mount_page();
    click(button("Cambiar terminal"));
    // The first press relies on the fake answering no until confirm_answer is set. The log holds
    // the question and nothing else, so no other recorded call was made.
    EXPECT_EQ(fake.log,
              std::vector<std::string>{"confirm ¿Desemparejar esta terminal? Será necesario un nuevo "
                                       "token de caja para volver a usarla."});
    EXPECT_TRUE(shows("Terminal emparejada"));
    EXPECT_TRUE(fake.stored.has_value());

    fake.confirm_answer = true;
    click(button("Cambiar terminal"));
    EXPECT_FALSE(fake.stored.has_value());
    EXPECT_NE(token_input(), 0u);
}

TEST_F(LoginPageTest, AGoodSignInStoresTheSessionAndLandsOnTheShiftPage) {
    fake.stored = PairedRegister{register_id, "Caja 1", "Sede Centro", "DEMO"};
    fake.identity = cashier();
    TenantPosInfo shop;
    shop.tenant_id = tenant_id;
    shop.company_name = "Tienda Demo";
    fake.tenant = shop;
    mount_page();
    type(input_with("username"), "cajero");
    type(input_with("current-password"), "cajero123");
    submit();
    // Fatal, because the lines below index the first submit.
    ASSERT_EQ(fake.submits.size(), 1u);
    // The company code and the register id come from the stored pairing; only the user and the
    // password were typed.
    EXPECT_EQ(fake.submits[0].company_code, "DEMO");
    EXPECT_EQ(fake.submits[0].username, "cajero");
    EXPECT_EQ(fake.submits[0].password, "cajero123");
    EXPECT_EQ(fake.submits[0].register_id, register_id);
    // The whole log is compared, so the order counts and an extra call fails the test: the session
    // is persisted and marked active before the tenant's data is invalidated and fetched again.
    EXPECT_EQ(fake.log, (std::vector<std::string>{"login device-1", "persist_session", "mark_session_active",
                                                  "invalidate " + tenant_id.to_string(), "fetch_tenant_info",
                                                  "probe"}));
    EXPECT_EQ(ctx->session.cashier().get_untracked(), cashier());
    EXPECT_EQ(ctx->session.tenant_info().get_untracked()->company_name, "Tienda Demo");
    // Fatal, because back() on an empty history would be undefined behaviour.
    ASSERT_FALSE(page->history.empty());
    EXPECT_EQ(page->history.back().path, "/shift");
}

TEST_F(LoginPageTest, ASignInWithoutTheShopsInformationStillLandsOnTheShiftPage) {
    fake.stored = PairedRegister{register_id, "Caja 1", "Sede Centro", "DEMO"};
    // The fake's tenant is left unset and nothing is typed: the identity alone is enough to reach
    // the shift page.
    fake.identity = cashier();
    mount_page();
    submit();
    EXPECT_FALSE(ctx->session.tenant_info().get_untracked().has_value());
    ASSERT_FALSE(page->history.empty());
    EXPECT_EQ(page->history.back().path, "/shift");
}

TEST_F(LoginPageTest, AFailedSignInShowsItsTextAndKeepsWhatWasTyped) {
    fake.stored = PairedRegister{register_id, "Caja 1", "Sede Centro", "DEMO"};
    // No identity is set, so the fake's default answer is the failure. The expected text is the
    // one EachKindHasItsText lists for unauthorized().
    mount_page();
    type(input_with("username"), "cajero");
    type(input_with("current-password"), "mal");
    submit();
    EXPECT_TRUE(shows("Velmora: Credenciales inválidas o sesión expirada. Verifica tu usuario y PIN."));
    EXPECT_EQ(value_of(input_with("username")), "cajero");
    EXPECT_EQ(value_of(input_with("current-password")), "mal");
    EXPECT_FALSE(disabled(button("Ingresar al POS")));
    EXPECT_FALSE(ctx->session.cashier().get_untracked().has_value());
    EXPECT_TRUE(page->history.empty());
}

TEST(LoginError, EachKindHasItsText) {
    struct Case {
        PosError error;
        const char* shown;
    };
    // A 401 ignores its body and uses a fixed text. For a 400, a JSON "error" is shown when it is
    // a string; with the number 7 the whole body is shown as it came, even though "message" holds
    // a string. A body that is not JSON is also shown unchanged.
    const std::vector<Case> cases = {
        {PosError::http(401, "x"),
         "Velmora: Credenciales inválidas o usuario sin acceso a esta caja. Verifica tu usuario y PIN."},
        {PosError::http(400, R"({"error":"Caja inactiva"})"), "Velmora: Caja inactiva"},
        {PosError::http(400, R"({"error":7,"message":"m"})"), R"(Velmora: {"error":7,"message":"m"})"},
        {PosError::http(400, "texto plano"), "Velmora: texto plano"},
        {PosError::unauthorized(),
         "Velmora: Credenciales inválidas o sesión expirada. Verifica tu usuario y PIN."},
        {PosError::message("La caja no coincide."), "Velmora: La caja no coincide."},
        {PosError::network("Failed to fetch"), "Velmora: Sin conexión o error de red: Failed to fetch"},
        {PosError::invalid_response("campo"), "Velmora: Respuesta inválida del servidor (campo)."},
        {PosError::local_db("cerrada"), "Velmora: No se pudo leer la base de datos local (cerrada)."},
    };
    for (const auto& c : cases) EXPECT_EQ(login_error_user_message(c.error), c.shown);
}

}  // namespace

}  // namespace login_page_test
