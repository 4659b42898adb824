// The update gate over a fake bridge: when it checks at all, what it sends, what each
// answer leaves on the layer, and the mandatory download and install.
#include <memory>
#include <string>
#include <vector>

#include "../infrastructure/fake_deskhost.hpp"
#include "shell_fixture.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/pages/update_gate.hpp"

namespace update_gate_test {

namespace {

using namespace quillmark_ui::ui::pages;
using fakes::FakeDeskhost;
namespace dom = toolkit::dom;

constexpr const char* offer_json =
    R"({"id":"v-9","version":"2.0.0","fileName":"setup.exe","fileSize":10,"sha256":null,)"
    R"("releaseNotes":null,"minRequiredVersion":null,"forceUpdate":false,"localDataVersion":null})";

class UpdateGateTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        host = std::make_shared<FakeDeskhost>();
        host->answer("get_app_version", R"("1.0.61")");
        host->answer("can_install_update_in_app", "true");
        host->answer("detect_update_platform", R"("linux-x64")");
        host->answer("check_update", "null");
    }
    GateEnv env() {
        return GateEnv{host, [this] { return base; }, [this] { return key; },
                       [this] {
                           ++migrations;
                           return no_wait();
                       }};
    }
    static quillmark_ui::infrastructure::Task<void> no_wait() { co_return; }
    void mount_gate() {
        mount([this] { return UpdateGateWith(env(), [] { return dom::h("x-page", "Página"); }); });
    }
    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const auto& c : host->calls) out.push_back(c.command);
        return out;
    }
    bool layer_shown() const { return shows("Actualización obligatoria"); }

    std::shared_ptr<FakeDeskhost> host;
    std::string base = "https://shop.test";
    std::string key = "k-1";
    int migrations = 0;
};

TEST_F(UpdateGateTest, ChecksOnlyWithBothSettings) {
    struct Case {
        const char* name;
        std::string base, key;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"no key", "https://shop.test", "", {"get_app_version", "can_install_update_in_app"}},
        {"no base", "", "k-1", {"get_app_version", "can_install_update_in_app"}},
        {"both",
         "https://shop.test",
         "k-1",
         {"get_app_version", "can_install_update_in_app", "detect_update_platform", "check_update"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        base = c.base;
        key = c.key;
        migrations = 0;
        mount_gate();
        EXPECT_EQ(migrations, 1);
        EXPECT_EQ(commands(), c.sent);
        // Every answer here lets the interface through; the page was there all along.
        EXPECT_FALSE(layer_shown());
        EXPECT_TRUE(shows("Página"));
    }
    EXPECT_EQ(host->last().args_json,
              R"({"bffUrl":"https://shop.test","apiKey":"k-1","platform":"linux-x64"})");
}

TEST_F(UpdateGateTest, FailedQuestionsFallBackToTheirDefaults) {
    host->reject("get_app_version", "x");
    host->reject("can_install_update_in_app", "x");
    host->reject("detect_update_platform", "x");
    host->answer("check_update", offer_json);
    mount_gate();
    EXPECT_TRUE(shows("Tu versión instalada: 1.0.62"));
    EXPECT_EQ(host->last().args_json,
              R"({"bffUrl":"https://shop.test","apiKey":"k-1","platform":"windows-x64"})");
    EXPECT_FALSE(disabled(button("Actualizar ahora")));  // can install stays true
}

TEST_F(UpdateGateTest, AFailedCheckKeepsTheGateClosedUntilARetryPasses) {
    host->reject("check_update", "servicio caído");
    mount_gate();
    EXPECT_TRUE(layer_shown());
    EXPECT_TRUE(shows("Tu versión instalada: 1.0.61"));
    EXPECT_TRUE(
        shows("No se pudo validar versión: invoke('check_update') failed: JsValue(\"servicio caído\")"));
    EXPECT_TRUE(disabled(button("Actualizar ahora")));
    ASSERT_NE(button("Reintentar"), 0u);

    host->answer("check_update", "null");
    click(button("Reintentar"));
    EXPECT_FALSE(layer_shown());
}

TEST_F(UpdateGateTest, AnOfferShowsOnlyWhatItCarries) {
    struct Case {
        const char* name;
        const char* min;
        const char* notes;
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        {"bare", "null", "null", {"Versión requerida en servidor: 2.0.0"}, {"Mínimo exigido"}},
        {"full",
         R"("1.5.0")",
         R"("Arreglos\nMejoras")",
         {"Versión requerida en servidor: 2.0.0", "Mínimo exigido: 1.5.0"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::string offer = offer_json;
        offer.replace(offer.find(R"("releaseNotes":null)"), 19, std::string(R"("releaseNotes":)") + c.notes);
        offer.replace(offer.find(R"("minRequiredVersion":null)"), 25,
                      std::string(R"("minRequiredVersion":)") + c.min);
        host->answer("check_update", offer);
        mount_gate();
        ASSERT_TRUE(layer_shown());
        for (const auto& s : c.present) EXPECT_TRUE(shows(s)) << s;
        for (const auto& s : c.absent) EXPECT_FALSE(shows(s)) << s;
        EXPECT_EQ(button("Reintentar"), 0u);
    }
    // Notes keep their line breaks: one line each.
    EXPECT_NE(doc->find_by_text(doc->body(), "div", "Arreglos"), 0u);
    EXPECT_NE(doc->find_by_text(doc->body(), "div", "Mejoras"), 0u);
}

TEST_F(UpdateGateTest, AnOfferCannotBeInstalledWhereTheProgramCannotInstall) {
    host->answer("can_install_update_in_app", "false");
    host->answer("check_update", offer_json);
    mount_gate();
    EXPECT_TRUE(disabled(button("Actualizar ahora")));
}

TEST_F(UpdateGateTest, UpdatingDownloadsThenInstallsAndAFailureLetsTheUserTryAgain) {
    host->answer("check_update", offer_json);
    host->reject("download_update", "sin red");
    mount_gate();
    click(button("Actualizar ahora"));
    EXPECT_EQ(host->last().command, "download_update");
    EXPECT_EQ(host->last().args_json,
              R"({"bffUrl":"https://shop.test","apiKey":"k-1","versionId":"v-9","fileName":"setup.exe",)"
              R"("expectedSha256":null})");
    EXPECT_TRUE(shows("invoke('download_update') failed: JsValue(\"sin red\")"));
    ASSERT_NE(button("Actualizar ahora"), 0u);
    EXPECT_FALSE(disabled(button("Actualizar ahora")));

    host->answer("download_update", R"("/tmp/setup.exe")");
    host->reject("install_update", "denegado");
    click(button("Actualizar ahora"));
    EXPECT_EQ(host->last().command, "install_update");
    EXPECT_EQ(host->last().args_json, R"({"filePath":"/tmp/setup.exe"})");
    EXPECT_TRUE(shows("invoke('install_update') failed: JsValue(\"denegado\")"));
    EXPECT_TRUE(layer_shown());
}

TEST_F(UpdateGateTest, WhileBusyTheMainButtonSaysProcesandoAndIgnoresClicks) {
    GateState gate;
    gate.checking.set(false);
    quillmark_ui::infrastructure::deskhost::update_commands::UpdateInfo offer;
    offer.id = "v-9";
    offer.version = "2.0.0";
    gate.offer.set(offer);
    gate.busy.set(true);
    gate.status.set("Descargando actualización…");
    mount([&] { return UpdateLayer(gate, env()); });
    auto main = button("Procesando…");
    ASSERT_NE(main, 0u);
    EXPECT_TRUE(disabled(main));
    EXPECT_TRUE(shows("Descargando actualización…"));
    click(main);
    EXPECT_TRUE(host->calls.empty());
}

}  // namespace

}  // namespace update_gate_test
