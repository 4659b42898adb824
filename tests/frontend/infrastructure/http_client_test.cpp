// The HTTP client's headers, status rules and time limit.
#include <gtest/gtest.h>

#include "fake_transport.hpp"
#include "run_task.hpp"

namespace http_client_test {

namespace {

using namespace quillmark_ui::infrastructure::api::http_client;
using fakes::run_now;
using quillmark_ui::core::PosError;

// The header needs both conditions, token mode and a token. The same rule is checked on six
// request functions, since each one could forget it.
TEST(HttpClient, AccessTokenHeaderOnlyInTokenModeWithAToken) {
    struct Case {
        bool mode;
        std::optional<std::string> token;
        bool sent;
    };
    for (const Case& c :
         {Case{false, "tok", false}, Case{true, std::nullopt, false}, Case{true, "tok", true}}) {
        fakes::Env f;
        f.token_mode = c.mode;
        f.token = c.token;
        auto env = f.api();
        // One reply per request below: each send takes one from the queue, and an empty queue
        // would answer with a failure.
        for (int i = 0; i < 6; ++i) f.transport->reply(200, "{}");
        (void)run_now(get_text_credentials(env, "u"));
        (void)run_now(get_conditional(env, "u", std::nullopt, false));
        (void)run_now(post_json_credentials(env, "u", "{}"));
        (void)run_now(post_form_credentials(env, "u", FormData{}));
        (void)run_now(post_json_raw(env, "u", "{}"));
        (void)run_now(put_json_raw(env, "u", "{}"));
        ASSERT_EQ(f.transport->requests.size(), 6u);
        for (const auto& r : f.transport->requests) {
            // Credentials are included whether or not a token is sent.
            EXPECT_TRUE(r.credentials_include);
            EXPECT_EQ(r.header("x-pos-access-token").has_value(), c.sent) << r.method;
            if (c.sent) {
                // Looks the header up in another letter case than above: names must match
                // regardless of case.
                EXPECT_EQ(r.header("X-Pos-Access-Token"), "tok");
            }
        }
    }
}

TEST(HttpClient, ConditionalGetHeaders) {
    fakes::Env f;
    auto env = f.api();
    f.transport->reply(200, "[]");
    f.transport->reply(200, "[]");
    (void)run_now(get_conditional(env, "u", std::nullopt, false));
    (void)run_now(get_conditional(env, "u", std::string("\"v1\""), true));
    // The references are taken after both requests have been sent, because a further one could
    // move the vector's contents.
    const auto& plain = f.transport->requests[0];
    // With no known version and no forced refresh, the request carries none of the three
    // conditional or cache headers.
    EXPECT_FALSE(plain.header("If-None-Match"));
    EXPECT_FALSE(plain.header("Cache-Control"));
    EXPECT_FALSE(plain.header("Pragma"));
    const auto& forced = f.transport->requests[1];
    // The version tag keeps its own quotes. Forcing a refresh adds the two no-cache headers beside
    // the tag and does not replace it.
    EXPECT_EQ(forced.header("If-None-Match"), "\"v1\"");
    EXPECT_EQ(forced.header("Cache-Control"), "no-cache");
    EXPECT_EQ(forced.header("Pragma"), "no-cache");
}

TEST(HttpClient, ConditionalGetStatuses) {
    fakes::Env f;
    auto env = f.api();
    // 304 is a success here: its body is dropped, even though the server sent one, but the headers
    // stay so the caller can read the new tag.
    f.transport->reply(304, "ignored", {{"etag", "\"v2\""}});
    auto not_modified = run_now(get_conditional(env, "u", std::nullopt, false));
    ASSERT_TRUE(not_modified);
    EXPECT_EQ(not_modified->status, 304);
    EXPECT_EQ(not_modified->body, "");
    EXPECT_EQ(not_modified->header("ETag"), "\"v2\"");
    // 401 is the status this function turns into an error; the 500 below comes back as an ordinary
    // answer with its body, for the caller to judge.
    f.transport->reply(401, "");
    auto unauthorized = run_now(get_conditional(env, "u", std::nullopt, false));
    ASSERT_FALSE(unauthorized);
    EXPECT_EQ(unauthorized.error().kind(), PosError::Kind::Unauthorized);
    f.transport->reply(500, "boom");
    auto failed = run_now(get_conditional(env, "u", std::nullopt, false));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->body, "boom");
}

TEST(HttpClient, FullStatusMapping) {
    struct Case {
        const char* name;
        std::uint16_t status;
        // Reading the body can fail by itself after the status has arrived, so the body is a text
        // or a reading error.
        tl::expected<std::string, std::string> body;
        std::optional<PosError::Kind> error;
        std::uint16_t error_status;
        std::string text;
    };
    // With an unreadable body the status decides: under 200 the text was the result, so the
    // failure is a Network error with its reason; under 502 the request had failed anyway, so the
    // error stays Http 502 with an empty text. A 401 drops both its body and its status number.
    const std::vector<Case> cases = {
        {"success", 201, std::string("hola"), std::nullopt, 0, "hola"},
        {"401", 401, std::string("no"), PosError::Kind::Unauthorized, 0, ""},
        {"500 empty", 500, std::string(""), PosError::Kind::Http, 500, ""},
        {"404 body", 404, std::string("no existe"), PosError::Kind::Http, 404, "no existe"},
        {"success unreadable", 200, tl::unexpected(std::string("stream cut")), PosError::Kind::Network, 0,
         "stream cut"},
        {"error unreadable", 502, tl::unexpected(std::string("stream cut")), PosError::Kind::Http, 502, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransportAnswer a;
        a.status = c.status;
        a.body = c.body;
        // The mapping is called directly, so no transport or timer takes part.
        auto r = map_text_answer(a);
        if (!c.error) {
            ASSERT_TRUE(r);
            EXPECT_EQ(*r, c.text);
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind(), *c.error);
        EXPECT_EQ(r.error().status(), c.error_status);
        EXPECT_EQ(r.error().text(), c.text);
    }
}

TEST(HttpClient, RawVariantsAnswerEveryStatus) {
    fakes::Env f;
    auto env = f.api();
    // The same 401 that other functions report as an error must come back here as a plain answer
    // with its body.
    f.transport->reply(401, "expired", {{"x-a", "1"}});
    auto r = run_now(post_json_raw(env, "http://shop.test/x", R"({"a":1})"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    EXPECT_EQ(r->body, "expired");
    // This reference is last used before the next request, which may move the recorded ones.
    const auto& sent = f.transport->requests[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.header("content-type"), "application/json");
    EXPECT_EQ(sent.body, R"({"a":1})");
    // Only a failure to get an answer at all is an error for the raw variants, with the
    // transport's text kept as it is.
    f.transport->fail("Failed to fetch");
    auto down = run_now(put_json_raw(env, "u", "{}"));
    ASSERT_FALSE(down);
    EXPECT_EQ(down.error().kind(), PosError::Kind::Network);
    EXPECT_EQ(down.error().text(), "Failed to fetch");
}

TEST(HttpClient, RawPostTimeLimitDropsTheLateAnswer) {
    fakes::Env f;
    f.transport->hold = true;
    auto env = f.api();
    auto done = quillmark_ui::infrastructure::task::start(post_json_raw(env, "u", "{}"));
    ASSERT_FALSE(done.is_set());
    // The limit is armed as soon as the request starts; 60000 ms is the 60 s named in the message
    // below.
    ASSERT_EQ(f.timer->started, std::vector<std::uint32_t>{60000});
    f.timer->fire_all();
    ASSERT_TRUE(done.is_set());
    // The limit ends the task with a Network error, so callers handle it like a lost connection.
    auto r = done.await_resume();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind(), PosError::Kind::Network);
    EXPECT_EQ(r.error().text(), "La solicitud tardó más de 60 s. Revisa tu conexión e inténtalo de nuevo.");
    TransportAnswer late;
    late.status = 201;
    f.transport->finish(late);  // arrives after the limit: ignored, nothing breaks
    // Passing the limit must not send the request again: one POST, one record.
    EXPECT_EQ(f.transport->requests.size(), 1u);
}

TEST(HttpClient, AnswerBeforeTheLimitWins) {
    fakes::Env f;
    f.transport->hold = true;
    auto env = f.api();
    auto done = quillmark_ui::infrastructure::task::start(post_json_raw(env, "u", "{}"));
    TransportAnswer a;
    a.status = 201;
    a.body = std::string("ok");
    // The answer arrives while the limit's sleep is still pending, and the task must finish at
    // once without waiting for it.
    f.transport->finish(a);
    ASSERT_TRUE(done.is_set());
    auto r = done.await_resume();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 201);
    // Ends the leftover sleep after the result was read; this late firing must do no harm.
    f.timer->fire_all();
}

// The fake timer notes each sleep as it begins, so an empty list shows that no limit was even
// armed for these two functions.
TEST(HttpClient, OnlyTheRawJsonPostHasALimit) {
    fakes::Env f;
    auto env = f.api();
    f.transport->reply(200, "");
    f.transport->reply(200, "");
    (void)run_now(post_json_credentials(env, "u", "{}"));
    (void)run_now(put_json_raw(env, "u", "{}"));
    EXPECT_TRUE(f.timer->started.empty());
}

// Every request tells whether the shop answered: any status counts, as does a body that
// cannot be parsed; a failed fetch, a body that broke off and the time limit do not.
TEST(HttpClient, EveryRequestReportsWhetherTheShopAnswered) {
    fakes::Env f;
    auto env = f.api();
    std::vector<bool> heard;
    // Set on this copy of the environment before any request; the list is captured by reference
    // and has to outlive them all.
    env.report_reach = [&heard](bool answered) { heard.push_back(answered); };
    f.transport->reply(200, "{}");
    (void)run_now(get_text_credentials(env, "u"));
    f.transport->reply(503, "caído");
    (void)run_now(post_json_credentials(env, "u", "{}"));
    f.transport->reply(401, "");
    (void)run_now(get_conditional(env, "u", std::nullopt, false));
    f.transport->fail("Failed to fetch");
    (void)run_now(post_form_credentials(env, "u", FormData{}));
    // Queued by hand because reply() only takes a readable body. The status came through but the
    // body broke off, so this must count as not answered.
    TransportAnswer cut;
    cut.status = 200;
    cut.body = tl::unexpected(std::string("network error"));
    f.transport->next.push_back(cut);
    (void)run_now(get_text_credentials(env, "u"));
    f.transport->reply(201, "<html>");
    (void)run_now(put_json_raw(env, "u", "{}"));
    // One entry per request, in order: 200, 503 and 401 count as answered, the failed fetch and
    // the cut body do not, and the unparsable 201 does.
    EXPECT_EQ(heard, (std::vector<bool>{true, true, true, false, false, true}));

    heard.clear();
    f.transport->hold = true;
    auto done = quillmark_ui::infrastructure::task::start(post_json_raw(env, "u", "{}"));
    // Nothing may be reported while the outcome is still open.
    EXPECT_TRUE(heard.empty());
    f.timer->fire_all();
    ASSERT_TRUE(done.is_set());
    // Passing the limit reports exactly one false.
    EXPECT_EQ(heard, std::vector<bool>{false});
    TransportAnswer late;
    late.status = 201;
    f.transport->finish(late);  // the late answer is dropped, and says nothing more
    EXPECT_EQ(heard, std::vector<bool>{false});
}

}  // namespace

}  // namespace http_client_test
