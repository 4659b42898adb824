// Deployment settings and the access token, read from a fake page.
#include <gtest/gtest.h>

#include <memory>

#include "config/config.hpp"
#include "pos_auth_token/pos_auth_token.hpp"
#include "toolkit/web/fake_page.hpp"

namespace config_test {

using namespace quillmark_ui;
using toolkit::web::FakePage;
using toolkit::web::JsValue;

// White space outside ASCII, as UTF-8.
#define NBSP "\xC2\xA0"
// A macro and not a constant, so that it joins with neighbouring literals into one string. Keeping
// the escapes in a literal of their own also stops a following letter from being read as a hex
// digit.
#define IDEOGRAPHIC_SPACE "\xE3\x80\x80"

namespace {
// Sets globals, origin and storage on a fake page and checks what the config and token functions
// make of them. The functions take no page argument and find it through set_page, so each test
// installs a new one first. Most tests walk a table and reset the page for each row, then some
// take the window away to check the answer without a page.
class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = std::make_shared<FakePage>();
        toolkit::web::set_page(page);
    }
    void TearDown() override { toolkit::web::set_page(nullptr); }
    std::shared_ptr<FakePage> page;
};
}  // namespace

TEST_F(PageTest, BffBaseUrl) {
    struct Case {
        const char* name;
        std::optional<JsValue> global;  // none: not set
        std::optional<std::string> origin;
        std::string expected;
    };
    const Case cases[] = {
        {"global with slashes", JsValue::of("https://shop.example/api///"), "https://pos.example",
         "https://shop.example/api"},
        {"global kept as is", JsValue::of(" http://x "), "https://pos.example", " http://x "},
        {"global only slashes", JsValue::of("/"), "https://pos.example/", "https://pos.example"},
        {"global not a text", JsValue::of(5.0), "https://pos.example", "https://pos.example"},
        {"global on dev port kept", JsValue::of("http://localhost:1420/"), "https://pos.example",
         "http://localhost:1420"},
        {"dev page by name", std::nullopt, "http://localhost:1420", config::dev_bff_base},
        {"dev page by loopback", std::nullopt, "http://127.0.0.1:1420", config::dev_bff_base},
        {"other origin", std::nullopt, "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"origin unreadable", std::nullopt, std::nullopt, ""},
        {"origin only slashes", std::nullopt, "//", ""},
        // The desktop window's own origin serves the page only.
        {"desktop window, no global", std::nullopt, "velmora://app", ""},
        {"desktop window, global", JsValue::of("https://shop.example"), "velmora://app",
         "https://shop.example"},
    };
    for (const auto& c : cases) {
        // Without this, a global from an earlier row would hide the origin in the rows that set
        // none.
        page->globals.clear();
        if (c.global) page->globals["__POS_BFF_BASE__"] = *c.global;
        page->origin = c.origin;
        EXPECT_EQ(config::bff_base_url(), c.expected) << c.name;
    }
    // The last row's global is still set, so the empty answer comes from the missing window alone.
    page->window = false;
    EXPECT_EQ(config::bff_base_url(), "");
}

TEST_F(PageTest, TheMissingShopAddressNamesTheSettingsFilesInTheDesktopWindow) {
    EXPECT_EQ(config::missing_shop_address_text("Configura la URL."), "Configura la URL.");
    // A text serves as well as the object used elsewhere, since the bridge only has to be present.
    page->globals["__DESKHOST__"] = JsValue::of("bridge");
    const std::string desktop = config::missing_shop_address_text("Configura la URL.");
    EXPECT_NE(desktop.find("no está configurada"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("/etc/velmora-pos/velmora-pos.conf"), std::string::npos);
    EXPECT_NE(desktop.find("~/.config/app.velmora.pos/velmora-pos.conf"), std::string::npos);
}

TEST_F(PageTest, AppVersionApiKey) {
    struct Case {
        std::optional<JsValue> global;
        std::string expected;
    };
    // White space around a text is trimmed, and a number, a null or an unset global gives an empty
    // key.
    const Case cases[] = {
        {JsValue::of("  key-1 \t"), "key-1"},
        {JsValue::of(12.0), ""},
        {std::nullopt, ""},
        {JsValue::null(), ""},
        {JsValue::of(NBSP "key-2" IDEOGRAPHIC_SPACE), "key-2"},  // white space beyond ASCII
    };
    for (const auto& c : cases) {
        page->globals.clear();
        if (c.global) page->globals["__POS_API_KEY__"] = *c.global;
        EXPECT_EQ(config::app_version_api_key(), c.expected);
    }
}

TEST_F(PageTest, ShouldSendPosAccessToken) {
    struct Case {
        const char* name;
        std::optional<JsValue> global;
        bool deskhost;
        // Makes reading the mode global fail, which must count like a global that is not set.
        bool fails;
        bool expected;
    };
    // A boolean or a text decides alone. After trimming, only the lower-case texts "true", "1" and
    // "yes" mean on; other texts mean off even with the bridge present. A number, a null, a
    // missing value or a failed read leaves the choice to the bridge, so 1.0 gives true in the
    // desktop window and false in a browser.
    const Case cases[] = {
        {"true", JsValue::of(true), false, false, true},
        {"false beats the bridge", JsValue::of(false), true, false, false},
        {"text true spaced", JsValue::of(" true "), false, false, true},
        {"text 1", JsValue::of("1"), false, false, true},
        {"text yes", JsValue::of("yes\n"), false, false, true},
        {"text true in no-break spaces", JsValue::of(NBSP "true" NBSP), false, false, true},
        {"only an ideographic space", JsValue::of(IDEOGRAPHIC_SPACE), true, false, false},
        {"TRUE", JsValue::of("TRUE"), true, false, false},
        {"Yes", JsValue::of("Yes"), true, false, false},
        {"text 0", JsValue::of("0"), true, false, false},
        {"empty text", JsValue::of(""), true, false, false},
        {"number 1 in desktop", JsValue::of(1.0), true, false, true},
        {"number 1 in browser", JsValue::of(1.0), false, false, false},
        {"missing in desktop", std::nullopt, true, false, true},
        {"null in browser", JsValue::null(), false, false, false},
        {"read fails in desktop", std::nullopt, true, true, true},
    };
    for (const auto& c : cases) {
        page->globals.clear();
        // Failing names are kept apart from the globals, so clearing the globals would not lift
        // them.
        page->failing_globals.clear();
        if (c.global) page->globals["__POS_USE_TOKEN_AUTH__"] = *c.global;
        if (c.deskhost) page->globals["__DESKHOST__"] = JsValue::object();
        if (c.fails) page->failing_globals.insert("__POS_USE_TOKEN_AUTH__");
        EXPECT_EQ(config::should_send_pos_access_token(), c.expected) << c.name;
    }
    page->window = false;
    // Even an explicit true sends nothing when there is no window.
    page->globals["__POS_USE_TOKEN_AUTH__"] = JsValue::of(true);
    EXPECT_FALSE(config::should_send_pos_access_token());
}

TEST_F(PageTest, AccessTokenRoundTripsThroughSessionStorage) {
    using namespace pos_auth_token;
    EXPECT_FALSE(read_pos_access_token());
    persist_pos_access_token(" tok ");
    // The token is stored as given, with its spaces; trimming serves only to tell whether it is
    // blank.
    EXPECT_EQ(page->session.items.at(storage_key), " tok ");
    EXPECT_EQ(read_pos_access_token(), " tok ");
    // The token must stay out of local storage, which outlives the browser session.
    EXPECT_TRUE(page->local.items.empty());
    // A blank token reads back as none, and the earlier " tok " must not reappear either.
    persist_pos_access_token("   ");
    EXPECT_FALSE(read_pos_access_token());
    persist_pos_access_token(NBSP IDEOGRAPHIC_SPACE);
    EXPECT_FALSE(read_pos_access_token());
    persist_pos_access_token(NBSP "tok" NBSP);
    EXPECT_EQ(read_pos_access_token(), NBSP "tok" NBSP);
    persist_pos_access_token("t2");
    clear_pos_access_token();
    EXPECT_FALSE(read_pos_access_token());
}

TEST_F(PageTest, AccessTokenWithoutReachableStorageIsSilent) {
    using namespace pos_auth_token;
    // Written straight into the fake storage, so that a token exists before writes are refused.
    page->session.items[storage_key] = "kept";
    page->session.refuse_writes = true;
    persist_pos_access_token("new");
    // Neither the write nor the removal gets through and neither reports it, so the old token is
    // still read below.
    clear_pos_access_token();
    EXPECT_EQ(read_pos_access_token(), "kept");
    // Storage that cannot be reached reads as no token, although the item is still in the fake.
    page->session.available = false;
    EXPECT_FALSE(read_pos_access_token());
    page->window = false;
    // Without a window the call must simply return, and the read after it finds nothing.
    persist_pos_access_token("x");
    EXPECT_FALSE(read_pos_access_token());
}

}  // namespace config_test
