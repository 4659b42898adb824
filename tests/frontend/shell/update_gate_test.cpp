// The update gate over a fake update check: when it checks at all, what it sends, what each
// answer leaves on the layer, and the mandatory download and install.
#include <memory>
#include <string>
#include <vector>

#include "../fakes/fake_update_check.hpp"
#include "application/services.hpp"
#include "shell_fixture.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/pages/update_gate.hpp"
#include "velmora_version.hpp"

namespace update_gate_test {

namespace {

using namespace quillmark_ui::ui::pages;
using fakes::FakeUpdateCheck;
using quillmark_ui::core::PosError;
namespace dom = toolkit::dom;

// Carries no minimum version, release notes or checksum, so a test sees those parts of the layer
// only when it adds them itself.
UpdateInfo required_offer() {
    UpdateInfo offer;
    offer.id = "v-9";
    offer.version = "2.0.0";
    offer.file_name = "setup.exe";
    offer.file_size = 10;
    return offer;
}

class UpdateGateTest : public ShellFixture {
protected:
    // Makes a new fake for every setup. Settings placed on `check` before this runs are lost, so
    // tests that call SetUp() again configure it afterwards.
    void SetUp() override {
        ShellFixture::SetUp();
        check = std::make_shared<FakeUpdateCheck>();
    }
    void provide_fake() {
        quillmark_ui::application::services::provide_service<
            quillmark_ui::application::update_check::UpdateCheck>(check);
    }
    // Mounts the gate around a one-element page whose text, "Página", shows whether the wrapped
    // interface is present.
    void mount_gate() {
        mount([this] {
            provide_fake();
            return UpdateGate([] { return dom::h("x-page", "Página"); });
        });
    }
    bool layer_shown() const { return shows("Actualización obligatoria"); }

    std::shared_ptr<FakeUpdateCheck> check;
};

// The version and the ability to install are asked in every case, while the platform and the
// update check need both a base address and a key. With either one empty the gate opens without
// asking the server.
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
        // The framework has already run SetUp() once and will run TearDown() after the body.
        // Tearing down first and then setting up keeps the two paired through the loop.
        TearDown();
        SetUp();
        check->base = c.base;
        check->key = c.key;
        mount_gate();
        // Counted in every case, so the migration does not depend on the settings being filled in.
        EXPECT_EQ(check->migrations, 1);
        EXPECT_EQ(check->calls, c.sent);
        // Every answer here lets the interface through; the page was there all along.
        EXPECT_FALSE(layer_shown());
        EXPECT_TRUE(shows("Página"));
    }
    // `check` now belongs to the last case, so "both" has to stay last in the table for these
    // lines to have a request to read.
    ASSERT_EQ(check->checks.size(), 1u);
    EXPECT_EQ(check->checks[0].bff_url, "https://shop.test");
    EXPECT_EQ(check->checks[0].api_key, "k-1");
    EXPECT_EQ(check->checks[0].platform, "linux-x64");
}

// Three questions fail and the check still goes out: the version falls back to the built-in one,
// the platform to windows-x64 and the ability to install to true.
TEST_F(UpdateGateTest, FailedQuestionsFallBackToTheirDefaults) {
    check->version = tl::unexpected(PosError::message("x"));
    check->can_install = tl::unexpected(PosError::message("x"));
    check->platform = tl::unexpected(PosError::message("x"));
    // An offer is needed to bring up the layer, since the version text and the button are read
    // from it.
    check->offer = std::optional(required_offer());
    mount_gate();
    // Adjacent literals are joined at compile time, so VELMORA_VERSION must be a string literal
    // macro.
    EXPECT_TRUE(shows("Tu versión instalada: " VELMORA_VERSION));
    ASSERT_EQ(check->checks.size(), 1u);
    EXPECT_EQ(check->checks[0].platform, "windows-x64");
    EXPECT_FALSE(disabled(button("Actualizar ahora")));  // can install stays true
}

TEST_F(UpdateGateTest, AFailedCheckKeepsTheGateClosedUntilARetryPasses) {
    const auto failure = PosError::message("servicio caído");
    check->offer = tl::unexpected(failure);
    mount_gate();
    EXPECT_TRUE(layer_shown());
    EXPECT_TRUE(shows("Tu versión instalada: 1.0.61"));
    EXPECT_TRUE(shows("No se pudo validar versión: " + failure.display()));
    // Without an offer there is nothing to download, so the main button is disabled and retrying
    // is the way forward.
    EXPECT_TRUE(disabled(button("Actualizar ahora")));
    ASSERT_NE(button("Reintentar"), 0u);

    // An empty optional is a successful answer meaning that no update is required. Unlike the
    // error before it, it opens the gate.
    check->offer = std::optional<UpdateInfo>();
    click(button("Reintentar"));
    EXPECT_FALSE(layer_shown());
}

TEST_F(UpdateGateTest, AnOfferShowsOnlyWhatItCarries) {
    struct Case {
        const char* name;
        std::optional<std::string> min;
        std::optional<std::string> notes;
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        {"bare", std::nullopt, std::nullopt, {"Versión requerida en servidor: 2.0.0"}, {"Mínimo exigido"}},
        {"full",
         "1.5.0",
         "Arreglos\nMejoras",
         {"Versión requerida en servidor: 2.0.0", "Mínimo exigido: 1.5.0"},
         {}},
    };
    // The checks for the notes after the loop read the page left by the final case, so the one
    // with release notes must come last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto offer = required_offer();
        offer.min_required_version = c.min;
        offer.release_notes = c.notes;
        check->offer = std::optional(offer);
        mount_gate();
        ASSERT_TRUE(layer_shown());
        for (const auto& s : c.present) EXPECT_TRUE(shows(s)) << s;
        for (const auto& s : c.absent) EXPECT_FALSE(shows(s)) << s;
        // Retrying belongs to a failed check. With an offer in hand the button is not there, and
        // the lookup returns 0.
        EXPECT_EQ(button("Reintentar"), 0u);
    }
    // Notes keep their line breaks: one line each.
    EXPECT_NE(doc->find_by_text(doc->body(), "div", "Arreglos"), 0u);
    EXPECT_NE(doc->find_by_text(doc->body(), "div", "Mejoras"), 0u);
}

TEST_F(UpdateGateTest, AnOfferCannotBeInstalledWhereTheProgramCannotInstall) {
    // This is an answer of "no", not a failed question. A failure would have counted as true and
    // left the button enabled.
    check->can_install = false;
    check->offer = std::optional(required_offer());
    mount_gate();
    EXPECT_TRUE(disabled(button("Actualizar ahora")));
}

TEST_F(UpdateGateTest, UpdatingDownloadsThenInstallsAndAFailureLetsTheUserTryAgain) {
    check->offer = std::optional(required_offer());
    const auto no_network = PosError::message("sin red");
    // The first round fails at the download, the second at the install, so one test passes through
    // both error paths.
    check->downloaded = tl::unexpected(no_network);
    mount_gate();
    click(button("Actualizar ahora"));
    // The download is the last call recorded, which shows that its failure stops the sequence
    // before the install.
    EXPECT_EQ(check->calls.back(), "download_update");
    ASSERT_EQ(check->downloads.size(), 1u);
    const auto& sent = check->downloads[0];
    EXPECT_EQ(sent.bff_url, "https://shop.test");
    EXPECT_EQ(sent.api_key, "k-1");
    EXPECT_EQ(sent.version_id, "v-9");
    EXPECT_EQ(sent.file_name, "setup.exe");
    // The offer has no checksum, and the request passes that on as an absent value.
    EXPECT_EQ(sent.expected_sha256, std::nullopt);
    EXPECT_TRUE(shows(no_network.display()));
    // After the failure the button has its normal label back and is enabled, so the user can start
    // again.
    ASSERT_NE(button("Actualizar ahora"), 0u);
    EXPECT_FALSE(disabled(button("Actualizar ahora")));

    check->downloaded = std::string("/tmp/setup.exe");
    const auto denied = PosError::message("denegado");
    check->installed = tl::unexpected(denied);
    click(button("Actualizar ahora"));
    EXPECT_EQ(check->calls.back(), "install_update");
    ASSERT_EQ(check->installs.size(), 1u);
    // The path comes from the answer to the download and not from the file name in the offer.
    // There is a single install because the first round never got that far.
    EXPECT_EQ(check->installs[0].file_path, "/tmp/setup.exe");
    EXPECT_TRUE(shows(denied.display()));
    EXPECT_TRUE(layer_shown());
}

TEST_F(UpdateGateTest, WhileBusyTheMainButtonSaysProcesandoAndIgnoresClicks) {
    // The layer is mounted directly over a hand-made state. Through the gate, the busy moment
    // would pass as soon as the fake answered.
    GateState gate;
    gate.checking.set(false);
    gate.offer.set(required_offer());
    gate.busy.set(true);
    gate.status.set("Descargando actualización…");
    mount([&] { return UpdateLayer(gate, check); });
    auto main = button("Procesando…");
    ASSERT_NE(main, 0u);
    EXPECT_TRUE(disabled(main));
    EXPECT_TRUE(shows("Descargando actualización…"));
    click(main);
    // The gate itself is not mounted, so not even the version question is asked. Any call recorded
    // here would have come from the click.
    EXPECT_TRUE(check->calls.empty());
}

}  // namespace

}  // namespace update_gate_test
