// The first road in the real program under Xvfb: pairing the terminal with the fake shop's
// register, then the cashier's sign-in, from the program's own origin (velmora://app) to the
// shop on 127.0.0.1. Afterwards the local database holds what a sign-in leaves: the
// catalogue cache emptied for the new shop, and no shift yet. A pairing that fails stores
// nothing.
//
// The page's server base URL is a page global read at every use, so the test points it at
// the fake shop from a script; the program itself keeps the build's settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "process.hpp"
#include "shop_process.hpp"
#include "till.hpp"
#include "webdriver.hpp"

namespace {

using namespace desktop_test;

constexpr const char* tenant_id = "0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50";

class FirstRoad : public ::testing::Test {
protected:
    static inline fs::path dir_;
    static inline pid_t driver_pid_ = -1;
    static inline std::unique_ptr<WebDriver> driver_;
    static inline std::unique_ptr<ShopProcess> shop_;

    static void SetUpTestSuite() {
        dir_ = private_home("first-road");

        shop_ = std::make_unique<ShopProcess>(SHOP_FIXTURE_BIN);
        ASSERT_GT(shop_->port(), 0) << "the fake shop did not start";

        const int port = free_port();
        driver_pid_ = spawn({WEBKIT_WEBDRIVER_BIN, "--port=" + std::to_string(port), "--host=local"},
                            (dir_ / "driver.log").string());
        ASSERT_GT(driver_pid_, 0);
        driver_ = std::make_unique<WebDriver>(port);
        ASSERT_TRUE(driver_->wait_up()) << "WebKitWebDriver did not come up";
        auto failed = driver_->start(VELMORA_POS_BIN, json::array({"--automation"}));
        ASSERT_EQ(failed, "");
        ASSERT_TRUE(driver_->wait_find("//button[normalize-space()='Emparejar']")) << "no sign-in page";
        ASSERT_TRUE(driver_->wait_for("return !document.querySelector('[data-update-gate]');"))
            << driver_->execute(
                   "const g = document.querySelector('[data-update-gate]'); return g && g.innerText;");
    }

    static void TearDownTestSuite() {
        if (driver_) driver_->stop();
        if (driver_pid_ > 0) {
            ::kill(driver_pid_, SIGTERM);
            wait_exit(driver_pid_, 50);
        }
        driver_.reset();
        shop_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static fs::path db_path() { return dir_ / "data" / "app.velmora.pos" / "pos.sqlite"; }

    static void point_at(const std::string& base) {
        driver_->execute("window.__POS_BFF_BASE__ = arguments[0]; return true;", json::array({base}));
    }
    static json stored_pairing() {
        return driver_->execute("return localStorage.getItem('velmora.pos.paired_register_v1');");
    }
    // pair_with: types the token into a cleared field and presses "Emparejar".
    static void pair_with(const std::string& token) {
        auto field = driver_->find("//input[@maxlength='12']");
        ASSERT_TRUE(field);
        driver_->execute(
            "const f = document.querySelector('input[maxlength=\"12\"]');"
            "f.value = ''; f.dispatchEvent(new Event('input', {bubbles: true})); return true;");
        driver_->type(*field, token);
        auto pair = driver_->find("//button[normalize-space()='Emparejar']");
        ASSERT_TRUE(pair);
        driver_->click(*pair);
    }
    static bool shows(const std::string& text) {
        // textContent: the text as written, before any CSS capitalisation.
        return driver_->wait_for("return document.body.textContent.includes(" + json(text).dump() + ");");
    }
    static void keep_screenshot(const std::string& name) {
        // Two frames, so the window shows what the DOM already holds.
        driver_->execute_async(
            "const done = arguments[arguments.length - 1];"
            "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));");
        std::ofstream(std::string(ARTEFACT_DIR) + "/" + name + ".png", std::ios::binary)
            << driver_->screenshot();
    }
};

TEST_F(FirstRoad, AFailingPairingStoresNoPairing) {
    // Nobody listens on a port just freed: the request fails in the network.
    point_at("http://127.0.0.1:" + std::to_string(free_port()));
    pair_with("CAJADEMO0001");
    EXPECT_TRUE(shows("No se pudo resolver el token: Sin conexión o error de red"));
    EXPECT_TRUE(stored_pairing().is_null());

    point_at(shop_->origin());
    pair_with("ZZZZZZ999999");
    EXPECT_TRUE(shows("El token no corresponde a ninguna caja activa."));
    EXPECT_TRUE(stored_pairing().is_null());
    keep_screenshot("desktop-pairing-refused");
}

TEST_F(FirstRoad, PairsSignsInAndLeavesOnlyThisShopsCatalogueAndNoShift) {
    // A catalogue cached for some earlier shop, which the sign-in must drop.
    auto cached = driver_->execute_async(R"JS(
        const done = arguments[arguments.length - 1];
        const product = {productId: 'c0ffee00-0000-4000-8000-0000000000aa', productJson: '{}',
                         cachedAt: '2026-01-01T00:00:00Z'};
        window.__DESKHOST__.core.invoke('pos_catalog_replace', {products: [product], etag: '"old"'})
          .then(() => done(true), e => done(String(e)));
    )JS");
    ASSERT_EQ(cached, true);
    ASSERT_EQ(query_text(db_path(), "SELECT COUNT(*) FROM catalog_cache"), "1");

    point_at(shop_->origin());
    pair_with("cajademo0001");
    ASSERT_TRUE(shows("Terminal emparejada")) << driver_->execute("return document.body.innerText;");
    EXPECT_TRUE(shows("Caja 1"));
    EXPECT_FALSE(stored_pairing().is_null());
    keep_screenshot("desktop-sign-in");

    auto user = driver_->find("//input[@autocomplete='username']");
    auto password = driver_->find("//input[@autocomplete='current-password']");
    ASSERT_TRUE(user && password);
    driver_->type(*user, "cajero");
    driver_->type(*password, "cajero123");
    auto submit = driver_->find("//button[@type='submit']");
    ASSERT_TRUE(submit);
    driver_->click(*submit);
    ASSERT_TRUE(driver_->wait_for("return location.pathname === '/shift';"))
        << driver_->execute("return document.body.innerText;");
    EXPECT_TRUE(shows("Cajero Demo"));
    keep_screenshot("desktop-shift");

    EXPECT_EQ(query_text(db_path(), "SELECT value FROM kv_store WHERE key='last_tenant_id'"), tenant_id);
    // The earlier shop's product is gone; the sign-in's connectivity probe downloaded this
    // shop's catalogue, which is kept for the sale screen once stored.
    const auto etag = [this] {
        return query_text(db_path(), "SELECT value FROM kv_store WHERE key='catalog_etag'");
    };
    for (int i = 0; i < 100 && etag() != std::optional<std::string>("\"catalog-v1\""); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(etag(), std::optional<std::string>("\"catalog-v1\""));
    EXPECT_EQ(
        query_text(
            db_path(),
            "SELECT COUNT(*) FROM catalog_cache WHERE product_id = 'c0ffee00-0000-4000-8000-0000000000aa'"),
        "0");
    EXPECT_EQ(query_text(db_path(), "SELECT COUNT(*) FROM catalog_cache"), "2");
    EXPECT_EQ(query_text(db_path(), "SELECT COUNT(*) FROM shift_local"), "0");
    EXPECT_FALSE(
        driver_->execute("return localStorage.getItem('velmora.pos.session_snapshot_v1');").is_null());
}

// The shop's address comes from the till's settings file at run time, over the page shell's
// (empty) build-time value; without it the window says so and where to set it, instead of
// asking its own origin.
TEST(DeploymentSettings, TheUsersSettingsFileGivesTheShopsAddress) {
    {
        Till till("settings");
        const fs::path file = till.config_home() / "app.velmora.pos" / "velmora-pos.conf";
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "[Velmora POS]\nbase_url=" << till.shop_origin() << "/\n";
        ASSERT_EQ(till.start(), "");
        EXPECT_EQ(till.page().execute("return window.__POS_BFF_BASE__;"), till.shop_origin() + "/");
        EXPECT_TRUE(till.pair_and_sign_in()) << till.text_of_page();
        EXPECT_NE(read_all(till.log_file()).find("settings: base_url " + till.shop_origin()),
                  std::string::npos);
    }
    Till till("no-settings");
    ASSERT_EQ(till.start(), "");
    ASSERT_TRUE(till.page().wait_find("//button[normalize-space()='Emparejar']"));
    till.fill("//input[@maxlength='12']", "CAJADEMO0001");
    till.click("//button[normalize-space()='Emparejar']");
    EXPECT_TRUE(till.shows("La dirección del servidor de la tienda no está configurada en esta caja"))
        << till.text_of_page();
    EXPECT_TRUE(till.shows("~/.config/app.velmora.pos/velmora-pos.conf"));
    till.keep_screenshot("settings-missing-address");
}

}  // namespace
