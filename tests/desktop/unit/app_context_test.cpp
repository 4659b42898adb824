// The built-in context: window "main", the grant of its pages, and the bridge's answers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "deskhost/bridge_scripts.hpp"
#include "lib/app_context.hpp"
#include "lib/command_table.hpp"
#include "lib/version.hpp"
#include "velmora_version.hpp"

namespace {

using quillmark_lib::build_app_context;

TEST(AppContext, OneWindowMainAsBuiltIn) {
    auto ctx = build_app_context(nullptr, {});
    ASSERT_EQ(ctx.windows.size(), 1u);
    const auto& w = ctx.windows[0];
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.url, "index.html");
    EXPECT_EQ(w.title, "Velmora POS");
    EXPECT_EQ(w.width, 1400);
    EXPECT_EQ(w.height, 1000);
    EXPECT_TRUE(w.create && w.center && w.resizable && w.closable && w.visible && w.decorations);
    EXPECT_FALSE(w.fullscreen || w.maximized || w.incognito);
    EXPECT_EQ(ctx.identity.identifier, "app.velmora.pos");
    EXPECT_EQ(ctx.identity.version, VELMORA_VERSION);
    EXPECT_EQ(ctx.package.version.major, 1u);
    EXPECT_EQ(ctx.package.version.patch, 62u);
    EXPECT_FALSE(ctx.security.csp);
}

// The context, get_app_version and the database start-up read the one built-in version.
TEST(AppContext, VersionIsTheProgramsOneVersion) {
    auto ctx = build_app_context(nullptr, {});
    EXPECT_EQ(ctx.identity.version, quillmark_lib::app_version);
    const auto& v = ctx.package.version;
    EXPECT_EQ(std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch),
              quillmark_lib::app_version);
    const auto* command = quillmark_lib::find_command("get_app_version");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->inline_json, "\"" + std::string(quillmark_lib::app_version) + "\"");
}

TEST(AppContext, GrantResolvesToTheDefaultSets) {
    auto grant = build_app_context(nullptr, {}).grant;
    EXPECT_EQ(grant.commands.size(), 94u);
    std::map<std::string, int> per_plugin;
    for (const auto& c : grant.commands) per_plugin[c.substr(7, c.find('|') - 7)]++;
    const std::map<std::string, int> expected{{"app", 8},     {"event", 4},     {"image", 5}, {"menu", 22},
                                              {"path", 8},    {"resources", 1}, {"tray", 12}, {"webview", 4},
                                              {"window", 28}, {"opener", 2}};
    EXPECT_EQ(per_plugin, expected);

    struct Case {
        const char* window;
        bool local;
        const char* command;
        bool allowed;
    };
    const Case cases[] = {
        {"main", true, "plugin:window|inner_size", true},
        {"main", true, "plugin:window|title", true},
        {"main", true, "plugin:window|set_size", false},  // changing a window is not granted
        {"main", true, "plugin:window|close", false},
        {"main", true, "plugin:window|set_title", false},
        {"main", true, "plugin:webview|internal_toggle_devtools", true},
        {"main", true, "plugin:opener|open_url", true},
        {"main", true, "plugin:opener|open_path", false},
        {"main", false, "plugin:window|inner_size", false},  // outside origin gets nothing
        {"other", true, "plugin:window|inner_size", false},
        {"main", true, "plugin:window|inner_size ", false},  // names match byte for byte
        {"main", true, "get_app_version", false},            // own commands never pass the grant
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(grant.allows(c.window, c.local, c.command), c.allowed);
    }
}

TEST(AppContext, OpenerScope) {
    auto grant = build_app_context(nullptr, {}).grant;
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/x?y", true},
        {"http://a", true},
        {"mailto:ana@example.com", true},
        {"tel:+573001234567", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS://example.com", false},
        {"ftp://x", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(grant.opener_allows_url(url), allowed);
    }
}

TEST(BridgeEnvelope, ValuesAndErrorsReachThePageIntact) {
    const std::pair<std::pair<bool, const char*>, const char*> cases[] = {
        {{true, "\"" VELMORA_VERSION "\""}, R"({"ok":true,"value":")" VELMORA_VERSION R"("})"},
        {{true, "null"}, R"({"ok":true,"value":null})"},
        {{true, R"({"a":[1,2.50]})"}, R"({"ok":true,"value":{"a":[1,2.50]}})"},
        {{false, "Command x not found"}, R"({"ok":false,"error":"Command x not found"})"},
        {{false, "dice \"no\"\n"}, R"({"ok":false,"error":"dice \"no\"\n"})"},
        {{true, "not json"}, R"({"ok":false,"error":"the command answered a value that is not JSON"})"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.second);
        EXPECT_EQ(deskhost::reply_envelope(in.first, in.second), out);
    }
}

TEST(BridgeScripts, TokenAndHandlerAreEmbeddedAsLiterals) {
    const std::string script = deskhost::bridge_script("deskhost", "t0k\"en");
    EXPECT_NE(script.find(R"(var token = "t0k\"en";)"), std::string::npos);
    EXPECT_NE(script.find(R"(messageHandlers["deskhost"])"), std::string::npos);
    EXPECT_NE(deskhost::opener_script(true).find("if (!true) return;"), std::string::npos);
}

}  // namespace
