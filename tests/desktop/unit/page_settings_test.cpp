// The till's settings files: which value wins, what a broken file changes, and the script that
// makes the page shell's build-time values give way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "deskhost/page_settings.hpp"

namespace {

namespace fs = std::filesystem;
using deskhost::PageSettings;
using deskhost::read_settings;

struct Files {
    fs::path dir;
    Files() {
        std::string tmpl = "/tmp/velmora-settings-XXXXXX";
        dir = ::mkdtemp(tmpl.data());
    }
    ~Files() { fs::remove_all(dir); }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};

TEST(PageSettings, TheUsersFileWinsOverTheSystemsKeyByKey) {
    Files files;
    const auto system = files.write("system.conf",
                                    "[Velmora POS]\nbase_url=https://tienda.example\nupdate_key=k-system\n"
                                    "token_auth=false\n");
    const auto user =
        files.write("user.conf", "# this user's till\n[Velmora POS]\nbase_url=http://127.0.0.1:8088\n");
    struct Case {
        const char* name;
        std::vector<fs::path> order;
        std::optional<std::string> base_url, update_key;
        std::optional<bool> token_auth;
    } cases[] = {
        {"none", {}, std::nullopt, std::nullopt, std::nullopt},
        {"missing files", {files.dir / "absent.conf"}, std::nullopt, std::nullopt, std::nullopt},
        {"system only", {system}, "https://tienda.example", "k-system", false},
        {"system then user", {system, user}, "http://127.0.0.1:8088", "k-system", false},
        {"user then system", {user, system}, "https://tienda.example", "k-system", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        const PageSettings s = read_settings(c.order, problems);
        EXPECT_EQ(s.base_url, c.base_url) << c.name;
        EXPECT_EQ(s.update_key, c.update_key) << c.name;
        EXPECT_EQ(s.token_auth, c.token_auth) << c.name;
        EXPECT_TRUE(problems.empty()) << c.name << ": " << problems.front();
    }
}

TEST(PageSettings, ABrokenFileOrKeyChangesNothingAndIsReported) {
    Files files;
    const auto good =
        files.write("good.conf", "[Velmora POS]\nbase_url=https://tienda.example\ntoken_auth=true\n");
    const auto broken = files.write("broken.conf", "base_url=no group\n");
    const auto wrong = files.write("wrong.conf", "[Velmora POS]\ntoken_auth=quizás\n");
    const auto other = files.write("other.conf", "[Otra cosa]\nbase_url=https://otra.example\n");
    std::vector<std::string> problems;
    const PageSettings s = read_settings({good, broken, wrong, other}, problems);
    EXPECT_EQ(s.base_url, "https://tienda.example");
    EXPECT_EQ(s.token_auth, true);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("broken.conf"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("wrong.conf: token_auth"), std::string::npos) << problems[1];
}

TEST(PageSettings, TheScriptFixesOnlyTheSetGlobals) {
    EXPECT_EQ(deskhost::settings_script({}), "");
    PageSettings s;
    s.base_url = "https://tienda.example/\"x\"";
    s.token_auth = false;
    const std::string script = deskhost::settings_script(s);
    EXPECT_NE(script.find("Object.defineProperty(window, \"__POS_BFF_BASE__\", {value: "
                          "\"https://tienda.example/\\\"x\\\"\", writable: false"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("\"__POS_USE_TOKEN_AUTH__\", {value: false,"), std::string::npos) << script;
    EXPECT_EQ(script.find("__POS_API_KEY__"), std::string::npos);
}

}  // namespace
