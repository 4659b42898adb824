// The composition root: requests sent through the bound environment read the page's
// settings and stored token afresh, and the provided environment is the one App made.
#include <gtest/gtest.h>

#include <memory>

#include "../infrastructure/fake_transport.hpp"
#include "../infrastructure/run_task.hpp"
#include "application/app_env.hpp"
#include "pos_auth_token/pos_auth_token.hpp"
#include "toolkit/reactive/reactive.hpp"
#include "toolkit/web/fake_page.hpp"

namespace app_env_test {

namespace {

using namespace quillmark_ui::application::app_env;
using fakes::run_now;
using toolkit::web::FakePage;
using toolkit::web::JsValue;
namespace http = quillmark_ui::infrastructure::api::http_client;

// Checks that an environment bound by bind_api_env looks up the page's globals and the stored
// token when a request goes out, not when it is built. Each test gets a new fake page, and sent()
// builds a new environment over a fake transport, runs one GET to its end and returns what the
// transport recorded. The last two tests take their environment from provide_app_env and
// make_app_env instead, to check the wiring itself.
class AppEnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = std::make_shared<FakePage>();
        // The fixture and the toolkit share this one object, so a global or stored item that a
        // test writes later is what the next request reads.
        toolkit::web::set_page(page);
    }
    void TearDown() override { toolkit::web::set_page(nullptr); }

    // sent: the request the transport saw for one GET through the bound environment.
    http::HttpRequest sent() {
        auto transport = std::make_shared<fakes::FakeTransport>();
        // The answer is queued before the request starts, because run_now returns with the task's
        // result and leaves no later moment to supply it.
        transport->reply(200, "{}");
        auto env = bind_api_env(transport, std::make_shared<fakes::FakeTimer>());
        (void)run_now(http::get_text_credentials(env, env.base_url() + "/pos/auth/me"));
        // ASSERT_EQ cannot be used in a function that returns a value, so the next line guards
        // front() against an empty list itself.
        EXPECT_EQ(transport->requests.size(), 1u);
        return transport->requests.empty() ? http::HttpRequest{} : transport->requests.front();
    }

    std::shared_ptr<FakePage> page;
};

TEST_F(AppEnvTest, AccessTokenHeaderFollowsTokenModeAndTheStoredToken) {
    struct Case {
        const char* name;
        std::optional<JsValue> mode;  // __POS_USE_TOKEN_AUTH__; none: not set
        bool bridge;                  // __DESKHOST__ present
        std::optional<std::string> stored;
        bool sent;
    };
    // A set mode decides alone, and the bridge counts only when the mode is unset: false with the
    // bridge sends nothing, unset with the bridge sends tok-1. The blank token is a space plus a
    // no-break space, so trimming ASCII white space alone would wrongly leave something to send.
    const Case cases[] = {
        {"mode on, token", JsValue::of(true), false, "tok-1", true},
        {"mode as text, token", JsValue::of(" yes "), false, "tok-1", true},
        {"mode on, no token", JsValue::of(true), false, std::nullopt, false},
        {"mode on, blank token", JsValue::of(true), false, " \xC2\xA0", false},
        {"mode off, token", JsValue::of(false), true, "tok-1", false},
        {"mode as other text", JsValue::of("no"), false, "tok-1", false},
        {"mode unset, desktop", std::nullopt, true, "tok-1", true},
        {"mode unset, plain browser", std::nullopt, false, "tok-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The page outlives the rows, so without clearing, tok-1 from the first rows would still
        // be stored in the row that expects no token.
        page->globals.clear();
        page->session.items.clear();
        if (c.mode) page->globals["__POS_USE_TOKEN_AUTH__"] = *c.mode;
        if (c.bridge) page->globals["__DESKHOST__"] = JsValue::object();
        if (c.stored) page->session.items[quillmark_ui::pos_auth_token::storage_key] = *c.stored;
        auto request = sent();
        EXPECT_EQ(request.header(http::access_token_header).has_value(), c.sent);
        if (c.sent) {
            EXPECT_EQ(request.header(http::access_token_header), c.stored);
        }
        EXPECT_TRUE(request.credentials_include);
    }
}

TEST_F(AppEnvTest, SettingsAndTokenAreReadAtEveryRequest) {
    page->globals["__POS_BFF_BASE__"] = JsValue::of("https://shop.example/");
    page->globals["__POS_USE_TOKEN_AUTH__"] = JsValue::of(true);
    auto transport = std::make_shared<fakes::FakeTransport>();
    // Bound once for all three requests, so any difference between them comes from reading the
    // page again.
    auto env = bind_api_env(transport, std::make_shared<fakes::FakeTimer>());
    EXPECT_EQ(env.base_url(), "https://shop.example");

    transport->reply(200, "{}");
    (void)run_now(http::get_text_credentials(env, "u"));
    quillmark_ui::pos_auth_token::persist_pos_access_token("tok-2");
    page->globals["__POS_BFF_BASE__"] = JsValue::of("https://other.example");
    transport->reply(200, "{}");
    (void)run_now(http::get_text_credentials(env, "u"));
    quillmark_ui::pos_auth_token::clear_pos_access_token();
    transport->reply(200, "{}");
    (void)run_now(http::get_text_credentials(env, "u"));

    // Stops the test here on a wrong count, since the lines below index the list.
    ASSERT_EQ(transport->requests.size(), 3u);
    EXPECT_FALSE(transport->requests[0].header(http::access_token_header));
    EXPECT_EQ(transport->requests[1].header(http::access_token_header), "tok-2");
    EXPECT_FALSE(transport->requests[2].header(http::access_token_header));
    EXPECT_EQ(env.base_url(), "https://other.example");
}

TEST_F(AppEnvTest, ProvidedEnvironmentIsTheOneBelowApp) {
    auto root = toolkit::reactive::create_root([] {
        auto provided = provide_app_env();
        EXPECT_TRUE(provided.api.transport && provided.api.timer && provided.api.base_url &&
                    provided.api.send_access_token && provided.api.access_token && provided.api.now_unix_ms);
        toolkit::reactive::create_render_effect([provided] {
            auto found = expect_app_env();
            EXPECT_EQ(found.api.transport, provided.api.transport);
            // Compares the cells' identity, because two separate contexts could hold equal lists
            // of tabs.
            EXPECT_TRUE(found.ctx.tabs.all().same_cell(provided.ctx.tabs.all()));
            auto ctx = quillmark_ui::state::app_state::expect_pos_context();
            EXPECT_TRUE(ctx.tabs.all().same_cell(provided.ctx.tabs.all()));
        });
    });
}

TEST_F(AppEnvTest, NativelyEveryRequestFailsAsWithoutNetwork) {
    auto env = make_app_env();
    auto answer = run_now(http::get_text_credentials(env.api, "http://127.0.0.1:9/x"));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind(), quillmark_ui::core::PosError::Kind::Network);
}

}  // namespace

}  // namespace app_env_test
