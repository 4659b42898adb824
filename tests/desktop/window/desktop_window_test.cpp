// The real program under Xvfb, driven by WebKitWebDriver over plain WebDriver HTTP:
// window "main" opens on the page shell, the front end mounts its root, the bridge
// answers and refuses as it should, and closing the window ends the process with 0.
//
// Run through xvfb-run (see CMakeLists.txt). Every run gets fresh XDG directories, so
// nothing of a user's own data is touched and parallel runs do not meet.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "process.hpp"
#include "velmora_version.hpp"

namespace {

using namespace desktop_test;
using nlohmann::json;

std::string base64_decode(const std::string& in) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : in) {
        auto v = alphabet.find(c);
        if (v == std::string::npos) continue;  // padding and line breaks
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

class DesktopWindow : public ::testing::Test {
protected:
    static inline fs::path dir_;
    static inline pid_t driver_ = -1;
    static inline std::unique_ptr<httplib::Client> http_;
    static inline std::string session_;

    static void SetUpTestSuite() {
        dir_ = private_home("desktop");

        // The driver starts the program itself; this wrapper records how it ended.
        const fs::path wrapper = dir_ / "velmora-pos-wrapper";
        // The program's own error output goes to a file: under automation it lists the
        // scheme requests it served.
        std::ofstream(wrapper) << "#!/bin/sh\n\"" VELMORA_POS_BIN "\" \"$@\" 2>\""
                               << (dir_ / "program.err").string() << "\"\necho $? > \""
                               << (dir_ / "exit_code").string() << "\"\n";
        fs::permissions(wrapper, fs::perms::owner_all);

        const int port = free_port();
        driver_ = spawn({WEBKIT_WEBDRIVER_BIN, "--port=" + std::to_string(port), "--host=local"},
                        (dir_ / "driver.log").string());
        ASSERT_GT(driver_, 0);
        http_ = std::make_unique<httplib::Client>("127.0.0.1", port);
        http_->set_read_timeout(60, 0);
        bool up = false;
        for (int i = 0; i < 100 && !up; ++i) {
            auto r = http_->Get("/status");
            up = r && r->status == 200;
            if (!up) std::this_thread::sleep_for(100ms);
        }
        ASSERT_TRUE(up) << "WebKitWebDriver did not come up";

        const auto started = std::chrono::steady_clock::now();
        json caps = {
            {"capabilities",
             {{"alwaysMatch",
               {{"webkitgtk:browserOptions", {{"binary", wrapper.string()}, {"args", {"--automation"}}}}}}}}};
        auto r = http_->Post("/session", caps.dump(), "application/json");
        ASSERT_TRUE(r) << "no answer to new session";
        ASSERT_EQ(r->status, 200) << r->body;
        session_ = json::parse(r->body)["value"]["sessionId"];
        bool mounted = wait_for(
            "return !!document.body.firstElementChild && document.body.firstElementChild.tagName === 'DIV';");
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        ASSERT_TRUE(mounted) << "the root view never mounted";
        // For the record only; nothing is asserted about time.
        std::printf("[ info ] process start to mounted root view: %lld ms\n",
                    static_cast<long long>(ms.count()));
    }

    static void TearDownTestSuite() {
        if (!session_.empty()) http_->Delete("/session/" + session_);
        if (driver_ > 0) {
            ::kill(driver_, SIGTERM);
            wait_exit(driver_, 50);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static std::string path(const std::string& tail) { return "/session/" + session_ + tail; }

    static json execute(const std::string& script, bool async = false) {
        json body = {{"script", script}, {"args", json::array()}};
        auto r =
            http_->Post(path(async ? "/execute/async" : "/execute/sync"), body.dump(), "application/json");
        if (!r) return json{{"error", "no answer"}};
        return json::parse(r->body)["value"];
    }

    // Polls a script until it returns true, in bounded steps.
    static bool wait_for(const std::string& script, int steps = 200) {
        for (int i = 0; i < steps; ++i) {
            if (execute(script) == true) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // Calls the bridge's `entry` from the page with the name and `args` (any script value):
    // {"ok": value} or {"err": text}.
    static json call_bridge(const char* entry, const std::string& name, const json& args) {
        return execute(std::string("const done = arguments[arguments.length - 1];"
                                   "window.__DESKHOST__.core.") +
                           entry + "(" + json(name).dump() + ", " + args.dump() +
                           ").then(v => done({ok: v}), e => done({err: e}));",
                       true);
    }
    static json invoke(const std::string& name, const json& args) {
        return call_bridge("invoke", name, args);
    }
    // The arguments given as JSON text.
    static json invoke_json(const std::string& name, const json& text) {
        return call_bridge("invokeJson", name, text);
    }
};

// First, before any test loads more: what one start fetched from the program's origin.
TEST_F(DesktopWindow, OneStartServesEachAssetOnce) {
    ASSERT_TRUE(wait_for(
        "return document.readyState === 'complete' && [...document.images].every(i => i.complete);"));
    const std::string prefix = "deskhost: scheme request ";
    std::map<std::string, int> served;
    std::istringstream lines(read_all(dir_ / "program.err"));
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(prefix)) ++served[line.substr(prefix.size())];
    int shells = 0, loaders = 0, modules = 0;
    for (const auto& [asset, times] : served) {
        EXPECT_EQ(times, 1) << asset << " was served " << times << " times";
        if (asset == "/") shells += times;
        if (asset.ends_with(".js")) loaders += times;
        if (asset.ends_with("_bg.wasm")) modules += times;
    }
    EXPECT_EQ(shells, 1);
    EXPECT_EQ(loaders, 1);
    EXPECT_EQ(modules, 1);
}

TEST_F(DesktopWindow, OpensTheEmbeddedPageShell) {
    auto r = http_->Get(path("/title"));
    ASSERT_TRUE(r);
    EXPECT_EQ(json::parse(r->body)["value"], "Velmora POS");
    EXPECT_EQ(execute("return location.href;"), "velmora://app/");
    // The body holds only what the front end mounted.
    EXPECT_EQ(execute("return document.body.children.length;"), 1);
    EXPECT_EQ(
        execute("return [window.__POS_BFF_BASE__, window.__POS_API_KEY__, window.__POS_USE_TOKEN_AUTH__];"),
        json({"", "", true}));
    // The stylesheet passed its integrity check and applies.
    EXPECT_EQ(execute("return getComputedStyle(document.querySelector('.font-sans')).overflow;"), "hidden");
    EXPECT_EQ(execute("return typeof window.__DESKHOST__.opener.openUrl;"), "function");

    // What a person sees: once the logo has loaded and a frame has been painted.
    ASSERT_TRUE(wait_for("return document.body.innerText.trim().length > 0;"));
    execute(
        "const done = arguments[arguments.length - 1];"
        "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));",
        true);
    auto shot = http_->Get(path("/screenshot"));
    ASSERT_TRUE(shot);
    const std::string png = base64_decode(json::parse(shot->body)["value"].get<std::string>());
    std::ofstream(SCREENSHOT_PATH, std::ios::binary) << png;
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(DesktopWindow, BridgeAnswersOwnCommandsAndGatesPluginCommands) {
    struct Case {
        std::string name;
        json args;
        json expected;
    };
    const std::vector<Case> cases = {
#ifdef VELMORA_REAL_DISPATCH
        {"get_app_version", json::object(), {{"ok", VELMORA_VERSION}}},
#else
        {"get_app_version", json::object(), {{"err", "Command get_app_version not found"}}},
#endif
        {"no_such_command", json::object(), {{"err", "Command no_such_command not found"}}},
        {"plugin:window|title", json::object(), {{"ok", "Velmora POS"}}},
        {"plugin:window|set_size",
         {{"width", 10}},
         {{"err", "Command plugin:window|set_size not allowed by ACL"}}},
        {"plugin:opener|open_path",
         {{"path", "/etc"}},
         {{"err", "Command plugin:opener|open_path not allowed by ACL"}}},
        {"plugin:opener|open_url",
         {{"url", "file:///etc/passwd"}},
         {{"err", "Not allowed to open url file:///etc/passwd"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(invoke(c.name, c.args), c.expected);
    }
    auto size = invoke("plugin:window|inner_size", json::object());
    ASSERT_TRUE(size.contains("ok")) << size.dump();
    EXPECT_GT(size["ok"]["width"].get<int>(), 0);
}

TEST_F(DesktopWindow, BridgeTakesArgumentsWrittenAsJsonText) {
    struct Case {
        std::string name;
        json text;
        json expected;
    };
    const std::vector<Case> cases = {
        {"plugin:window|title", "{}", {{"ok", "Velmora POS"}}},
        {"plugin:opener|open_url",
         R"({"url":"file:///etc/passwd"})",
         {{"err", "Not allowed to open url file:///etc/passwd"}}},
        {"plugin:window|set_size",
         R"({"width":10})",
         {{"err", "Command plugin:window|set_size not allowed by ACL"}}},
        {"plugin:window|title", json::object(), {{"err", "invokeJson: the arguments must be JSON text"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.text.dump());
        EXPECT_EQ(invoke_json(c.name, c.text), c.expected);
    }
    // Text that is no JSON is the program's to refuse, as any other argument it cannot read.
    auto broken = invoke_json("plugin:opener|open_url", "{\"url\":");
    ASSERT_TRUE(broken.contains("err")) << broken.dump();
    EXPECT_TRUE(
        broken["err"].get<std::string>().starts_with("invalid args for command plugin:opener|open_url: "))
        << broken.dump();
}

TEST_F(DesktopWindow, CallsFromOutsideTheBridgeAreRefused) {
    // Straight to the message handler, without the bridge: refused.
    auto direct = execute(
        "const done = arguments[arguments.length - 1];"
        "window.webkit.messageHandlers.deskhost.postMessage({token: 'guess', name: 'get_app_version', args: "
        "'{}'})"
        ".then(a => done(JSON.parse(a)), e => done({thrown: String(e)}));",
        true);
    EXPECT_EQ(direct,
              json({{"ok", false}, {"error", "Command get_app_version not allowed from this origin"}}));

    // A frame of another (opaque) origin gets no bridge, and its direct call is refused.
    auto framed = execute(R"JS(
        const done = arguments[arguments.length - 1];
        addEventListener('message', e => done(e.data), {once: true});
        const f = document.createElement('iframe');
        f.sandbox = 'allow-scripts';
        f.srcdoc = `<script>
          const r = {bridge: typeof window.__DESKHOST__};
          const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.deskhost;
          if (!h) { r.handler = false; parent.postMessage(r, '*'); }
          else h.postMessage({token: '', name: 'get_app_version', args: '{}'})
            .then(a => { r.answer = JSON.parse(a); parent.postMessage(r, '*'); },
                  e => { r.thrown = String(e); parent.postMessage(r, '*'); });
        </script>`;
        document.body.appendChild(f);
    )JS",
                          true);
    ASSERT_TRUE(framed.is_object()) << framed.dump();
    EXPECT_EQ(framed["bridge"], "undefined");
    if (framed.contains("answer")) {
        EXPECT_EQ(framed["answer"]["error"], "Command get_app_version not allowed from this origin");
    } else {
        EXPECT_TRUE(framed.contains("handler") || framed.contains("thrown")) << framed.dump();
    }
    execute("document.querySelectorAll('iframe').forEach(f => f.remove()); return true;");
}

TEST_F(DesktopWindow, MainFrameStaysOnItsOrigin) {
    // Loopback discard port: never a real server. WebKit drops that one before asking the
    // program; the data: URL after it does reach the program's policy, and once that one is
    // refused no navigation is left pending.
    execute("location.assign('http://127.0.0.1:9/'); location.assign('data:text/html,away'); return true;");
    ASSERT_TRUE(wait_for_file(dir_ / "program.err", "deskhost: navigation refused data:text/html,away\n"))
        << read_all(dir_ / "program.err");
    EXPECT_EQ(execute("return location.origin + location.pathname;"), "velmora://app/");
}

TEST_F(DesktopWindow, AReloadOnAClientRouteServesTheShellAgain) {
    json body = {{"url", "velmora://app/shift/history"}};
    auto r = http_->Post(path("/url"), body.dump(), "application/json");
    ASSERT_TRUE(r);
    ASSERT_TRUE(wait_for(
        "return !!document.body.firstElementChild && document.body.firstElementChild.tagName === 'DIV';"));
    // The page loaded is the shell at that path (the shell may then move on to sign-in).
    EXPECT_EQ(execute("return [document.title, performance.getEntriesByType('navigation')[0].name];"),
              json({"Velmora POS", "velmora://app/shift/history"}));
}

// --help, --version and a wrong option answer at once, with no display to open.
TEST_F(DesktopWindow, TheCommandLineNeedsNoDisplay) {
    struct Case {
        std::string args;
        int status;
        std::string out_has, err_has;
    } cases[] = {
        {"--help", 0, "--version", ""},
        {"-h", 0, "Muestra las opciones y termina", ""},
        {"--version", 0, "Velmora POS " VELMORA_VERSION "\n", ""},
        {"--no-such-option", 2, "", "--no-such-option"},
        {"extra", 2, "", "argumento no esperado: extra"},
    };
    const fs::path out = dir_ / "cli.out", err = dir_ / "cli.err";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(VELMORA_POS_BIN) +
                                    " " + c.args + " > '" + out.string() + "' 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_NE(read_all(out).find(c.out_has), std::string::npos) << read_all(out);
        EXPECT_NE(read_all(err).find(c.err_has), std::string::npos) << read_all(err);
        if (c.status == 2) {
            EXPECT_NE(read_all(err).find("--version"), std::string::npos) << "no usage";
        }
        EXPECT_EQ(read_all(err).find("display"), std::string::npos) << read_all(err);
    }
    EXPECT_EQ(read_all(out).find("automation"), std::string::npos);
}

TEST_F(DesktopWindow, ASecondInstanceOnTheSameDataIsRefused) {
    const fs::path err = dir_ / "second.err";
    pid_t second = spawn({VELMORA_POS_BIN}, err.string());
    ASSERT_GT(second, 0);
    auto code = wait_exit(second);
    if (!code) ::kill(second, SIGKILL);
    ASSERT_TRUE(code) << "the second instance kept running";
    EXPECT_EQ(*code, 1);
    EXPECT_NE(read_all(err).find("ya está en ejecución"), std::string::npos) << read_all(err);
}

// Last: closing window "main" ends the program with exit code 0.
TEST_F(DesktopWindow, ZClosingTheWindowExitsWithZero) {
    auto r = http_->Delete(path("/window"));
    ASSERT_TRUE(r);
    // The wrapper writes the code and its newline once the program has ended.
    const fs::path exit_file = dir_ / "exit_code";
    ASSERT_TRUE(wait_for_file(exit_file, "\n")) << "the program did not exit";
    EXPECT_EQ(read_all(exit_file), "0\n");
}

}  // namespace
