// check_update against a local update service: the request, the tries with their pauses,
// every failure text, where the updater refuses to connect, and what is never sent or logged.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../support/test_support.hpp"
#include "fake_update_service.hpp"
#include "update/check.hpp"
#include "velmora_version.hpp"

namespace check_test {

using quillmark_lib::update::check_update;
using quillmark_lib::update::UpdaterEnv;
using update_test::Answer;
using update_test::FakeUpdateService;

namespace {

// Answers are set by path alone, while the recorded target of a request also holds the query
// string.
constexpr const char* current_path = "/api/appversion/current";

// closed_port: a loopback port nobody listens on.
int closed_port() {
    // The zeroed address asks for port 0, so bind lets the kernel pick a free port and getsockname
    // reads which one it was. The socket never listens, and closing it gives the port back.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port is stored in network byte order and has to be turned round before it is printed
    // into a URL.
    return ntohs(addr.sin_port);
}

struct Outcome {
    std::string answer;  // the offer's JSON, "null", or "error: " + the text
    // The seconds asked for between tries, in order; empty when the first try settled the matter.
    std::vector<long> pauses;
};

Outcome run_check(const std::string& base, const std::string& key = "clave-123",
                  const std::string& platform = "linux-x64") {
    update_test::RecordedPauses pauses;
    // The pause function is the recorder's own, which is how the waits that check_update asks for
    // end up in the outcome.
    UpdaterEnv env{pauses.pause(), {}, {}};
    auto got = check_update(env, base, key, platform);
    Outcome out;
    // The result has two levels: a failed check carries a text, and a successful one holds an
    // optional offer. An empty optional means that no update is due and is shown as "null".
    out.answer = !got ? "error: " + got.error() : *got ? (*got)->to_json() : "null";
    out.pauses = pauses.seconds;
    return out;
}

}  // namespace

TEST(Check, RequestsTheCurrentVersionOfThePlatformWithTheKey) {
    FakeUpdateService service;
    // The service reports the running version, so a request that gets through ends in "null" and
    // the cases can look at the request alone.
    service.answer(current_path, {{200, R"({"version":")" VELMORA_VERSION R"("})"}});
    // Trailing slashes of the base are dropped before the path is joined. The platform is sent as
    // given, percent-encoded byte by byte, so ñ becomes %C3%B1. The type is apk when the platform
    // equals "android" in any letter case; "android " with its trailing space is a different name
    // and gets exe.
    struct Case {
        std::string suffix, platform, target;
    } cases[] = {
        {"", "windows-x64", "/api/appversion/current?platform=windows-x64&appType=exe"},
        {"/", "ANDROID", "/api/appversion/current?platform=ANDROID&appType=apk"},
        {"//", "Android", "/api/appversion/current?platform=Android&appType=apk"},
        {"", "android ", "/api/appversion/current?platform=android%20&appType=exe"},
        {"", "ñ/x&y=1", "/api/appversion/current?platform=%C3%B1%2Fx%26y%3D1&appType=exe"},
    };
    for (const auto& c : cases) {
        // The service is shared by the cases, so each one is measured by how much the count grows:
        // exactly one request, with no retry.
        const auto before = service.requests().size();
        EXPECT_EQ(run_check(service.base_url() + c.suffix, "clave 123/ñ", c.platform).answer, "null");
        auto seen = service.requests();
        ASSERT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.back().target, c.target);
        EXPECT_EQ(seen.back().api_key, "clave 123/ñ");  // unchanged by the updater
    }
}

TEST(Check, TriesThreeTimesWithGrowingPauses) {
    const std::string due = R"({"id":"v-63","version":"1.0.63"})";
    // The service sent just id and version; the other keys of the offer appear with their empty
    // defaults.
    const std::string due_json =
        R"({"id":"v-63","version":"1.0.63","fileName":"","fileSize":0,"sha256":null,"releaseNotes":null,)"
        R"("minRequiredVersion":null,"forceUpdate":false,"localDataVersion":null})";
    // A failed status, a missing response or a body that is not JSON is tried again, up to three
    // requests, with 2 seconds after the first and 4 after the second. No pause follows the third,
    // so {404} alone gives {2, 4}. Once the body parses, the verdict is final, even when it is an
    // error.
    struct Case {
        // Answers are served in order and the last one repeats, which is why a single {503} covers
        // all three requests.
        std::vector<Answer> answers;
        std::string answer;
        std::size_t requests;
        std::vector<long> pauses;
    } cases[] = {
        {{{404}}, "error: No hay versión activa configurada en el servidor.", 3, {2, 4}},
        {{{500}, {200, due}}, due_json, 2, {2}},
        {{{404}, {503}, {200, due}}, due_json, 3, {2, 4}},
        {{{503}}, "error: El servidor respondió con estado 503 Service Unavailable", 3, {2, 4}},
        {{{302}}, "error: El servidor respondió con estado 302 Found", 3, {2, 4}},
        {{{599}}, "error: El servidor respondió con estado 599 <unknown status code>", 3, {2, 4}},
        {{{200, ""}},
         "error: Respuesta inválida del servidor: " + common::json::parse("").error().message,
         3,
         {2, 4}},
        {{{200, "<html>"}},
         "error: Respuesta inválida del servidor: " + common::json::parse("<html>").error().message,
         3,
         {2, 4}},
        // the decision's failures are not retried
        {{{200, R"({"version":"v1.0.63"})"}},
         "error: Versión inválida 'v1.0.63': unexpected character 'v' while parsing major version number",
         1,
         {}},
        {{{200, R"({"version":1})"}}, "error: Respuesta sin campo version", 1, {}},
    };
    for (const auto& c : cases) {
        // A new service for each case starts the request count at zero and its list of answers at
        // the beginning.
        FakeUpdateService service;
        service.answer(current_path, c.answers);
        auto out = run_check(service.base_url());
        EXPECT_EQ(out.answer, c.answer);
        EXPECT_EQ(service.requests().size(), c.requests) << c.answer;
        EXPECT_EQ(out.pauses, c.pauses) << c.answer;
    }
}

TEST(Check, NoResponseIsRetriedToo) {
    auto out = run_check("http://127.0.0.1:" + std::to_string(closed_port()));
    // Only the start is compared, because the remainder is the transport's own wording for the
    // refused connection.
    EXPECT_EQ(out.answer.rfind("error: No se pudo contactar el servidor: ", 0), 0u) << out.answer;
    EXPECT_EQ(out.pauses, (std::vector<long>{2, 4}));
}

TEST(Check, SpeaksOnlyHttpsOrPlainHttpToLoopback) {
    FakeUpdateService service;
    service.answer(current_path, {{200, R"({"version":")" VELMORA_VERSION R"("})"}});
    const std::string port = std::to_string(service.port());
    struct Case {
        std::string base;
        std::string error_start;  // empty: the request is made
    } cases[] = {
        {"http://localhost:" + port, ""},
        {"http://example.com",
         "error: No se pudo contactar el servidor: URL not allowed: only https is used"},
        {"http://10.0.0.1:" + port, "error: No se pudo contactar el servidor: URL not allowed"},
        {"ftp://127.0.0.1:" + port, "error: No se pudo contactar el servidor: URL not allowed"},
        {"127.0.0.1:" + port, "error: No se pudo contactar el servidor: "},
        {"", "error: No se pudo contactar el servidor: invalid URL"},
    };
    for (const auto& c : cases) {
        auto out = run_check(c.base);
        if (c.error_start.empty())
            EXPECT_EQ(out.answer, "null") << c.base;
        else
            EXPECT_EQ(out.answer.rfind(c.error_start, 0), 0u) << c.base << ": " << out.answer;
    }
    EXPECT_EQ(service.requests().size(), 1u);  // only the localhost case reached the service
}

TEST(Check, AKeyThatWouldBreakTheHeaderIsNeverSent) {
    FakeUpdateService service;
    service.answer(current_path, {{200, R"({"version":")" VELMORA_VERSION R"("})"}});
    // The last key is built with an explicit length of 3, since a plain C string would end at the
    // zero byte and leave a harmless "k". That byte is refused with the same text as a line break.
    for (const std::string& key :
         {std::string("k\r\nX-Injected: 1"), std::string("k\n"), std::string("k\0x", 3)}) {
        auto out = run_check(service.base_url(), key);
        EXPECT_EQ(
            out.answer,
            "error: No se pudo contactar el servidor: the X-Api-Key header value cannot be sent: it holds a "
            "line break");
    }
    // Nothing at all may arrive, not even a request without the header. The call after this one
    // shows that the service was reachable all along.
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(run_check(service.base_url(), "").answer, "null");  // an empty key is still a header
}

TEST(Check, TheKeyFollowsRedirectsOnlyWithinTheSameOrigin) {
    // Two services run at once on ports of their own, which makes them different origins although
    // they share a host.
    FakeUpdateService service, elsewhere;
    const std::string version = R"({"version":")" VELMORA_VERSION R"("})";
    // The first hop stays on the service and the second leaves it for elsewhere, so one check
    // passes through both kinds of redirect.
    service.answer(current_path, {{302, "", "/moved"}});
    service.answer("/moved", {{307, "", elsewhere.base_url() + "/other"}});
    elsewhere.answer("/other", {{200, version}});
    EXPECT_EQ(run_check(service.base_url()).answer, "null");
    auto here = service.requests(), there = elsewhere.requests();
    ASSERT_EQ(here.size(), 2u);
    // The redirect to the other origin is still followed, but without the key. nullopt means that
    // the header was absent, which differs from a header with an empty value.
    ASSERT_EQ(there.size(), 1u);
    EXPECT_EQ(here[1].target, "/moved");
    EXPECT_EQ(here[1].api_key, "clave-123");
    EXPECT_EQ(there[0].api_key, std::nullopt);

    FakeUpdateService downgrade;
    // A redirect target has to meet the same rule as the base URL, so plain http to a host that is
    // not loopback ends the check.
    downgrade.answer(current_path, {{301, "", "http://example.com/api/appversion/current"}});
    auto out = run_check(downgrade.base_url());
    EXPECT_EQ(
        out.answer.rfind("error: No se pudo contactar el servidor: redirect refused: URL not allowed", 0), 0u)
        << out.answer;

    FakeUpdateService loop;
    // The path redirects to itself, so the check ends only because the number of redirects is
    // limited.
    loop.answer(current_path, {{302, "", "/api/appversion/current"}});
    EXPECT_EQ(run_check(loop.base_url()).answer,
              "error: No se pudo contactar el servidor: too many redirects");
}

TEST(Check, LogsTheCheckButNeverTheKey) {
    FakeUpdateService service;
    service.answer(current_path,
                   {{200, R"({"version":"1.0.63","forceUpdate":true,"minRequiredVersion":"1.0.1"})"}});
    // The capture has to exist before the check runs, because it sees only records written while
    // its sink is attached.
    test_support::LogCapture capture;
    run_check(service.base_url(), "secreto-777", "windows-x64");
    const std::vector<std::string> lines = capture.lines();
    // The third line is not compared with a fixed text here, but the search for the key below
    // covers it too.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "info quillmark_lib::update: check_update: current=" VELMORA_VERSION
                        " platform=windows-x64 appType=exe");
    EXPECT_EQ(lines[1],
              "info quillmark_lib::update: check_update: servidor reporta version=1.0.63 forceUpdate=true "
              "minRequired=1.0.1");
    for (const auto& line : lines) EXPECT_EQ(line.find("secreto"), std::string::npos) << line;
}

}  // namespace check_test
