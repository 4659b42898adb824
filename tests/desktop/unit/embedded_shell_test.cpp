// The page shell the program really embeds: every file it names is served, and every
// integrity digest matches the bytes the web view receives.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "deskhost/asset_table.hpp"
#include "deskhost/embedded_assets.hpp"
#include "page_shell.hpp"

namespace {

deskhost::AssetTable real_table() {
    return deskhost::AssetTable(deskhost::embedded_assets(), deskhost::embedded_global_script_hashes());
}

std::string served_text(const deskhost::AssetTable& table, const std::string& path) {
    auto asset = table.serve(path);
    EXPECT_TRUE(asset) << path;
    return asset ? std::string(asset->bytes.begin(), asset->bytes.end()) : std::string();
}

TEST(EmbeddedShell, IntegrityDigestsMatchTheServedBytes) {
    auto table = real_table();
    const std::string shell = served_text(table, "/index.html");
    std::regex link(R"re(<link rel="(stylesheet|modulepreload)" href="([^"]+)"[^>]*integrity="([^"]+)")re");
    std::map<std::string, std::string> seen;  // rel -> href
    for (std::sregex_iterator it(shell.begin(), shell.end(), link), end; it != end; ++it) {
        const std::string rel = (*it)[1], href = (*it)[2], integrity = (*it)[3];
        SCOPED_TRACE(href);
        auto asset = table.serve(href);
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->key, href) << "the named file must exist, not fall back to the shell";
        EXPECT_EQ(integrity, velmora_dist::sri_sha384(asset->bytes));
        seen[rel] = href;
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(std::regex_match(seen["stylesheet"], std::regex(R"(/style-[0-9a-f]{16}\.css)")));
    EXPECT_TRUE(std::regex_match(seen["modulepreload"], std::regex(R"(/quillmark-ui-[0-9a-f]{16}\.js)")));
    const std::string loader = seen["modulepreload"];
    // The start script imports the same loader.
    EXPECT_NE(shell.find("await import(\"" + loader + "\")"), std::string::npos);

    // The module is requested once, by the start script, with its integrity, and handed to the
    // loader; no preload link asks for it a second time.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        shell, m,
        std::regex(R"re(fetch\("([^"]+)", \{ credentials: "same-origin", integrity: "([^"]+)" \}\))re")));
    const std::string module = m[1], integrity = m[2];
    // The module's key is the loader's with "_bg" and its own extension.
    EXPECT_EQ(module, loader.substr(0, loader.size() - 3) + "_bg.wasm");
    auto served = table.serve(module);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->key, module);
    EXPECT_EQ(served->content_type, "application/wasm");
    EXPECT_EQ(integrity, velmora_dist::sri_sha384(served->bytes));
    EXPECT_EQ(shell.find("rel=\"preload\""), std::string::npos);
    EXPECT_LT(shell.find("fetch(\""), shell.find("await import("));
}

TEST(EmbeddedShell, TagsAreContentHashesAndTheScriptHashNamesTheLoader) {
    auto table = real_table();
    const std::string shell = served_text(table, "/index.html");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(shell, m, std::regex(R"(/style-([0-9a-f]{16})\.css)")));
    auto css = table.serve("/style-" + m[1].str() + ".css");
    ASSERT_TRUE(css);
    EXPECT_EQ(m[1].str(), velmora_dist::content_tag(css->bytes));

    ASSERT_TRUE(std::regex_search(shell, m, std::regex(R"(/quillmark-ui-([0-9a-f]{16})\.js)")));
    auto js = table.serve("/quillmark-ui-" + m[1].str() + ".js");
    ASSERT_TRUE(js);
    ASSERT_EQ(table.global_script_hashes().size(), 1u);
    EXPECT_EQ(table.global_script_hashes()[0], velmora_dist::script_hash(js->bytes));
    EXPECT_TRUE(table.page_script_hashes().empty());
}

TEST(EmbeddedShell, SettingsComeBeforeAnyModuleScript) {
    const std::string shell = served_text(real_table(), "/index.html");
    const auto settings = shell.find("window.__POS_USE_TOKEN_AUTH__");
    ASSERT_NE(settings, std::string::npos);
    EXPECT_LT(shell.find("window.__POS_BFF_BASE__"), shell.find("window.__POS_API_KEY__"));
    EXPECT_LT(shell.find("window.__POS_API_KEY__"), settings);
    EXPECT_LT(settings, shell.find("<script type=\"module\">"));
    EXPECT_NE(shell.find("<title>Velmora POS</title>"), std::string::npos);
    EXPECT_NE(shell.find("<body></body>"), std::string::npos);
}

TEST(EmbeddedShell, LogoIsServedAsStored) {
    auto logo = real_table().serve("/public/logo.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->content_type, "image/png");
    EXPECT_GT(logo->bytes.size(), 8u);
}

}  // namespace
