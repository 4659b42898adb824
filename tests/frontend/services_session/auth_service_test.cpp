// The session service: reading the cashier's profile, signing in on paired and unpaired
// terminals, the session check with its snapshot, reload and sign-out.
#include <gtest/gtest.h>

#include "application/auth_service.hpp"
#include "pos_auth_token/pos_auth_token.hpp"
#include "session_fixture.hpp"

namespace auth_service_test {

using namespace quillmark_ui;
using application::auth_service::AuthService;
using application::auth_service::parse_profile_json;
using application::auth_service::session_snapshot_key;
using core::PosError;
using domain::auth::PosCashierIdentity;
using fakes::uuid;

namespace {

// These are the texts of ids 1, 2 and 3, placed in the JSON bodies and compared with the same
// numbers in the assertions.
const std::string user = uuid(1).to_string();
const std::string shop = uuid(2).to_string();
const std::string caja = uuid(3).to_string();

// The id is 40 plus n, so method 1 has id 41 and the name "M1" and does not clash with the user,
// shop and register ids.
std::string method_json(int n) {
    return R"({"posPaymentMethodId":")" + uuid(40 + n).to_string() + R"(","posPaymentMethodName":"M)" +
           std::to_string(n) + "\"}";
}

// The parser has two layers of result: an error means an unreadable answer, while success without
// a value means that nobody is signed in. A cashier needs both the user id and the tenant id,
// whatever the authenticated flag says. A missing or blank register mode becomes "invoice", and a
// given one keeps its capitals.
TEST(ProfileParsing, Table) {
    struct Case {
        const char* name;
        std::string body;
        bool identity;
        const char* display_name;
        const char* register_mode;
    };
    const Case cases[] = {
        {"blank answer", "  \n", false, "", ""},
        {"null answer", "null", false, "", ""},
        {"authenticated flag without tenant", R"({"isAuthenticated":true,"userId":")" + user + "\"}", false,
         "", ""},
        {"no flag but both ids",
         R"({"isAuthenticated":false,"userId":")" + user + R"(","tenantId":")" + shop + "\"}", true, "",
         "invoice"},
        {"PascalCase keys",
         R"({"UserId":")" + user + R"(","TenantId":")" + shop +
             R"(","DisplayName":"Ana","Email":"ana@x.co"})",
         true, "Ana", "invoice"},
        {"blank register mode",
         R"({"userId":")" + user + R"(","tenantId":")" + shop + R"(","registerMode":"  "})", true, "",
         "invoice"},
        {"order mode kept as sent",
         R"({"userId":")" + user + R"(","tenantId":")" + shop + R"(","registerMode":"Order"})", true, "",
         "Order"},
        {"unknown keys ignored",
         R"({"userId":")" + user + R"(","tenantId":")" + shop + R"(","extra":[1,{}]})", true, "", "invoice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = parse_profile_json(c.body);
        ASSERT_TRUE(parsed);
        ASSERT_EQ(parsed->has_value(), c.identity);
        // With no identity there is nothing to dereference, so the field checks are skipped.
        if (!c.identity) continue;
        EXPECT_EQ((*parsed)->user_id, uuid(1));
        EXPECT_EQ((*parsed)->tenant_id, uuid(2));
        EXPECT_EQ((*parsed)->display_name, c.display_name);
        EXPECT_EQ((*parsed)->register_mode, c.register_mode);
    }
}

// A known key with a value of the wrong type rejects the whole answer, and the field is not
// skipped or converted. This differs from an unknown key, which is ignored.
TEST(ProfileParsing, AValueOfTheWrongTypeMakesTheAnswerUnreadable) {
    for (std::string body :
         {R"({"userId":42})", R"({"roles":"Cajero"})", R"({"allowsLayaway":"yes"})", "{not json"}) {
        SCOPED_TRACE(body);
        auto parsed = parse_profile_json(body);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().kind(), PosError::Kind::InvalidResponse);
    }
}

// The helpers build a profile with matching user, shop and register ids and sign in with fixed
// credentials, so the cases differ only in the pairing and in what the server answers.
class AuthServiceTest : public fakes::SessionFixture {
protected:
    // The extra text is pasted in before the closing brace, so it must begin with a comma and be
    // valid JSON members.
    std::string profile(const std::string& extra = "") const {
        return R"({"userId":")" + user + R"(","tenantId":")" + shop + R"(","registerId":")" + caja + "\"" +
               extra + "}";
    }
    // An empty value stands for an unpaired terminal; with an id, the profile's register must be
    // that one.
    core::Result<PosCashierIdentity> login(std::optional<core::Uuid> paired) {
        return fakes::run_now(
            AuthService::login_pos_cashier(env.api, "ACME", "ana", "secreto", paired, "dev-1"));
    }
};

// Parsing has a side effect: a token found in the profile is stored at once, with no separate call
// to persist it.
TEST_F(AuthServiceTest, ATokenInTheProfileIsKeptForTokenMode) {
    auto parsed = parse_profile_json(profile(R"(,"posAccessToken":"tok-1")"));
    ASSERT_TRUE(parsed && *parsed);
    EXPECT_EQ(pos_auth_token::read_pos_access_token(), "tok-1");
}

// A paired terminal accepts only a profile from the login answer that names its own register. An
// unpaired one also accepts a profile without that comparison and, if login gives none, asks the
// session check once. In the "paired, null answer" case a good session profile is scripted and
// still not requested, which shows that the fallback is for unpaired terminals only.
TEST_F(AuthServiceTest, SignInOutcomes) {
    struct Case {
        const char* name;
        std::optional<core::Uuid> paired;
        std::string login_body;
        std::optional<std::string> session_body;  // scripted for the session check
        const char* error;                        // empty: signed in
        bool asks_session;
    };
    const Case cases[] = {
        {"paired, same register", uuid(3), profile(), std::nullopt, "", false},
        {"paired, no register in the profile", uuid(3),
         R"({"userId":")" + user + R"(","tenantId":")" + shop + "\"}", std::nullopt,
         "El servidor aceptó las credenciales pero no vinculó la caja. El usuario podría no tener acceso a "
         "esta caja.",
         false},
        {"paired, another register", uuid(4), profile(), std::nullopt,
         "La caja vinculada en la sesión no coincide con la caja emparejada. Cierra sesión y vuelve a "
         "intentarlo.",
         false},
        {"paired, null answer", uuid(3), "null", profile(),
         "No se pudo obtener el perfil del cajero para esta caja. Verifica que el usuario tenga acceso a la "
         "caja "
         "seleccionada y que sus credenciales sean correctas.",
         false},
        {"unpaired, profile in the answer", std::nullopt, profile(), std::nullopt, "", false},
        {"unpaired, profile from the session check", std::nullopt, "null", profile(), "", true},
        {"unpaired, no profile anywhere", std::nullopt, "", std::string("null"),
         "El servidor no devolvió datos del cajero. Comprueba que el BFF esté actualizado.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new transport drops the paths and answers of the previous case; it must also be set in
        // env.api, or the service would keep using the old one.
        server = std::make_shared<fakes::RoutedTransport>(base);
        env.api.transport = server;
        // A snapshot left by an earlier case would spoil the check below that signing in stores
        // none.
        page->local.items.clear();
        server->reply("/pos/auth/login", 200, c.login_body);
        if (c.session_body) server->reply("/pos/auth/session", 200, *c.session_body);
        auto result = login(c.paired);
        // This tests the first character of the text, so an empty string means that the sign-in is
        // expected to succeed.
        if (*c.error) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().kind(), PosError::Kind::Message);
            EXPECT_EQ(result.error().text(), c.error);
        } else {
            ASSERT_TRUE(result) << result.error().display();
            EXPECT_EQ(result->user_id, uuid(1));
        }
        // The size is checked first because a case that sends only the login request has no second
        // path.
        bool asked = server->paths().size() > 1 && server->paths()[1] == "/pos/auth/session";
        EXPECT_EQ(asked, c.asks_session);
        // The other cases go through the session check, which writes the snapshot itself, so the
        // storage check does not apply to them.
        if (!c.asks_session) {
            EXPECT_FALSE(stored(session_snapshot_key)) << "signing in stores nothing itself";
        }
    }
}

// The 401 keeps its own error kind, unlike the refusals in the table above, which arrive as plain
// messages. Callers can tell the two apart without reading the text.
TEST_F(AuthServiceTest, WrongCredentialsArriveAsTheBadCredentialsKind) {
    server->reply("/pos/auth/login", 401, "");
    auto result = login(uuid(3));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), PosError::Kind::Unauthorized);
}

// A terminal without a base URL gets a success with no cashier, not an error, so callers must look
// at the inner value as well.
TEST_F(AuthServiceTest, SessionCheckWithoutBaseUrlAsksNothing) {
    base.clear();
    auto result = fakes::run_now(AuthService::load_current_session(env.api));
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_TRUE(server->requests.empty());
}

// The snapshot fills in methods, terms and permissions only if user, shop and register all match
// and the server sent no payment methods of its own. In the last case the ids match, but one
// method arrives, and then the terms and permissions are not filled in either: the completion is
// all or nothing.
TEST_F(AuthServiceTest, SessionCheckCompletesFromTheSnapshotOfTheSameCashierOnly) {
    PosCashierIdentity snapshot = **parse_profile_json(profile(
        ",\"allowedPaymentMethods\":[" + method_json(1) + "," + method_json(2) + "," + method_json(3) +
        R"(],"invoiceTerms":[{"id":")" + uuid(60).to_string() +
        R"(","title":"T","content":"C"}],"allowsLayaway":true,"allowsInventoryAdjustment":true,"roles":["Admin POS"])"));
    struct Case {
        const char* name;
        std::string server_profile;
        bool completed;
    };
    const Case cases[] = {
        {"same user, shop and register", profile(), true},
        {"another user",
         R"({"userId":")" + uuid(9).to_string() + R"(","tenantId":")" + shop + R"(","registerId":")" + caja +
             "\"}",
         false},
        {"another shop",
         R"({"userId":")" + user + R"(","tenantId":")" + uuid(9).to_string() + R"(","registerId":")" + caja +
             "\"}",
         false},
        {"another register",
         R"({"userId":")" + user + R"(","tenantId":")" + shop + R"(","registerId":")" + uuid(9).to_string() +
             "\"}",
         false},
        {"server sends its own methods", profile(",\"allowedPaymentMethods\":[" + method_json(7) + "]"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The snapshot is written again for each case because the session check replaces it with
        // its own result.
        application::auth_service::persist_session_snapshot(snapshot);
        server = std::make_shared<fakes::RoutedTransport>(base);
        env.api.transport = server;
        server->reply("/pos/auth/session", 200, c.server_profile);
        auto result = fakes::run_now(AuthService::load_current_session(env.api));
        ASSERT_TRUE(result && *result);
        const PosCashierIdentity& got = **result;
        // The snapshot has three methods. Three in the result mean it was used; the last case
        // keeps the single method sent by the server, and the other uncompleted cases have none.
        EXPECT_EQ(got.allowed_payment_methods.size() == 3, c.completed);
        EXPECT_EQ(got.invoice_terms.size() == 1, c.completed);
        EXPECT_EQ(got.allows_layaway, c.completed);
        EXPECT_EQ(got.allows_inventory_adjustment, c.completed);
        EXPECT_TRUE(got.roles.empty()) << "roles never come from the snapshot";
        // The stored copy equals the completed result, so the snapshot's "Admin POS" role is gone
        // from storage after one check.
        EXPECT_EQ(application::auth_service::read_session_snapshot(), got)
            << "the answer becomes the snapshot";
    }
}

// An expired session is reported as an error, so it can be told apart from a successful answer
// with no cashier.
TEST_F(AuthServiceTest, SessionCheckPassesServerErrorsOn) {
    server->reply("/pos/auth/session", 401, "");
    auto result = fakes::run_now(AuthService::load_current_session(env.api));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), PosError::Kind::Unauthorized);
}

// A successful reload updates the session and the snapshot together. An answer without a profile
// is an error here, although the parser accepts it, and the cashier already signed in stays in
// place.
TEST_F(AuthServiceTest, ReloadPutsTheProfileIntoTheContextAndTheSnapshot) {
    server->reply("/pos/auth/reload", 200, profile(R"(,"displayName":"Ana")"));
    ASSERT_TRUE(fakes::run_now(AuthService::reload_session(env)));
    ASSERT_TRUE(env.ctx.session.cashier().get_untracked());
    EXPECT_EQ(env.ctx.session.cashier().get_untracked()->display_name, "Ana");
    EXPECT_EQ(application::auth_service::read_session_snapshot(), env.ctx.session.cashier().get_untracked());

    server->reply("/pos/auth/reload", 200, "null");
    auto failed = fakes::run_now(AuthService::reload_session(env));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text(), "No se pudo recargar la sesión POS.");
    EXPECT_EQ(env.ctx.session.cashier().get_untracked()->display_name, "Ana");
}

// The token and the snapshot are removed even when no answer to the logout request is scripted.
// The result is ignored because the test is about what remains on the terminal, and exactly one
// request is expected either way.
TEST_F(AuthServiceTest, SignOutDropsTokenAndSnapshotWhateverTheServerSays) {
    for (bool server_up : {true, false}) {
        SCOPED_TRACE(server_up);
        // Both items are stored again in each pass, since the previous sign-out removed them.
        application::auth_service::persist_session_snapshot(**parse_profile_json(profile()));
        pos_auth_token::persist_pos_access_token("tok");
        server = std::make_shared<fakes::RoutedTransport>(base);
        env.api.transport = server;
        if (server_up) server->reply("/pos/auth/logout", 200, "{}");
        (void)fakes::run_now(AuthService::logout(env.api));
        EXPECT_EQ(server->paths(), std::vector<std::string>{"/pos/auth/logout"});
        EXPECT_FALSE(stored(session_snapshot_key));
        EXPECT_FALSE(application::auth_service::read_session_snapshot());
        EXPECT_FALSE(pos_auth_token::read_pos_access_token());
    }
}

// A snapshot with a wrong type and a storage that cannot be used both read as no snapshot, so
// callers need no error handling for this read.
TEST_F(AuthServiceTest, AnUnreadableSnapshotReadsAsNone) {
    page->local.items[session_snapshot_key] = "{\"userId\":1}";
    EXPECT_FALSE(application::auth_service::read_session_snapshot());
    page->local.available = false;
    EXPECT_FALSE(application::auth_service::read_session_snapshot());
}

TEST_F(AuthServiceTest, MarkingTheSessionActiveLiftsTheUploadPause) {
    env.ctx.session.mark_auth_expired();
    // This moves the status from Expired back to Active; Expired is the state in which the upload
    // passes send nothing.
    AuthService::mark_session_active(env.ctx);
    EXPECT_EQ(env.ctx.session.auth_status().get_untracked(), state::session_state::AuthStatus::Active);
}

}  // namespace

}  // namespace auth_service_test
