// The supervisor check: what is sent, and how every kind of answer reads.
#include <gtest/gtest.h>

#include "fake_transport.hpp"
#include "infrastructure/api/supervisor_api.hpp"
#include "run_task.hpp"

namespace supervisor_request_test {

namespace {

using namespace quillmark_ui::infrastructure::api;
using fakes::run_now;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Uuid;

const Uuid kSupervisor = *Uuid::parse("7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");

TEST(SupervisorRequest, PostsTheCredentialsWithTheSessionAndToken) {
    fakes::Env f;
    f.token_mode = true;
    f.token = "tok-9";
    f.transport->reply(200, R"({"ok":true,"supervisorUserId":"7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"})");
    auto r = run_now(supervisor_api::verify_supervisor(f.api(), "maria", " p\"w "));
    ASSERT_TRUE(r);
    ASSERT_EQ(f.transport->requests.size(), 1u);
    const auto& sent = f.transport->requests[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, "http://shop.test/pos/auth/supervisor-verify");
    EXPECT_EQ(sent.body, std::optional<std::string>(R"({"username":"maria","password":" p\"w "})"));
    EXPECT_TRUE(sent.credentials_include);
    EXPECT_EQ(sent.header("X-Pos-Access-Token"), std::optional<std::string>("tok-9"));
}

TEST(SupervisorRequest, MissingBaseUrlSendsNothing) {
    fakes::Env f;
    f.base = "";
    auto r = run_now(supervisor_api::verify_supervisor(f.api(), "maria", "1234"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), PosError::Kind::Message);
    EXPECT_EQ(r.error().text(), "Configura la URL del BFF para validar al supervisor.");
    EXPECT_TRUE(f.transport->requests.empty());
}

TEST(SupervisorRequest, AnswersReadAsApprovalOrError) {
    // The fake clock reads 1700000000.123 s.
    const DateTime now = DateTime::from_unix(1700000000, 123000000);
    struct Case {
        const char* name;
        std::uint16_t status;
        std::string body;
        std::optional<DateTime> expires;  // approval; none: an error
        PosError::Kind kind = PosError::Kind::Message;
        std::string text = {};
    };
    const std::vector<Case> cases = {
        {"with expiry", 200,
         R"({"ok":true,"supervisorUserId":"7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","expiresAt":"2025-03-07T18:05:09Z"})",
         DateTime::from_civil(2025, 3, 7, 18, 5, 9)},
        {"expiry with offset", 200,
         R"({"ok":true,"supervisorUserId":"7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","expiresAt":"2025-03-07T13:05:09-05:00"})",
         DateTime::from_civil(2025, 3, 7, 18, 5, 9)},
        {"no expiry: 60 s from the answer", 200,
         R"({"ok":true,"supervisorUserId":"7a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d","extra":1})",
         now.plus_seconds(60)},
        {"not allowed", 200, R"({"ok":false})", std::nullopt, PosError::Kind::Message,
         "El usuario no tiene permiso para autorizar descuentos."},
        {"ok without user", 200, R"({"ok":true,"expiresAt":"2025-03-07T18:05:09Z"})", std::nullopt,
         PosError::Kind::Message, "Respuesta inválida del servidor."},
        {"unreadable", 200, "<html>", std::nullopt, PosError::Kind::InvalidResponse},
        {"ok missing", 200, "{}", std::nullopt, PosError::Kind::InvalidResponse},
        {"wrong credentials", 401, R"({"message":"no"})", std::nullopt, PosError::Kind::Unauthorized},
        {"server fault", 500, "boom", std::nullopt, PosError::Kind::Http},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::Env f;
        f.transport->reply(c.status, c.body);
        auto r = run_now(supervisor_api::verify_supervisor(f.api(), "maria", "1234"));
        if (c.expires) {
            ASSERT_TRUE(r) << r.error().display();
            EXPECT_EQ(r->supervisor_user_id, kSupervisor);
            EXPECT_EQ(r->expires_at, *c.expires);
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind(), c.kind);
        if (!c.text.empty()) {
            EXPECT_EQ(r.error().text(), c.text);
        }
    }
}

}  // namespace

}  // namespace supervisor_request_test
