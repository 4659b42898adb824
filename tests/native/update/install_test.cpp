// install_update: only an installer downloaded in this run and unchanged since is started,
// with "/S", in a session of its own, not waited for; then the program is asked to exit 0.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "../support/test_support.hpp"
#include "fake_update_service.hpp"
#include "update/download.hpp"
#include "update/install.hpp"

namespace install_test {

namespace fs = std::filesystem;
using quillmark_lib::update::download_update;
using quillmark_lib::update::install_update;
using quillmark_lib::update::UpdaterEnv;
using update_test::FakeUpdateService;

namespace {

constexpr const char* download_path = "/api/appversion/v-63/download";
const std::string not_downloaded =
    "No se pudo ejecutar el instalador: el archivo no es un instalador descargado por esta sesión. Si el "
    "equipo "
    "requiere permisos de administrador, ejecute el instalador manualmente.";

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// wait_for: polls until the file exists; the installer runs on its own schedule.
bool wait_for(const fs::path& p) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(p)) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// recording_installer: a script that records its arguments and session, then waits for
// "release" before it records "finished".
std::string recording_installer(const fs::path& out) {
    return "#!/bin/sh\n"
           "printf '%s' \"$*\" > '" +
           (out / "args.tmp").string() +
           "'\n"
           "cut -d' ' -f6 /proc/$$/stat > '" +
           (out / "sid").string() +
           "'\n"
           "mv '" +
           (out / "args.tmp").string() + "' '" + (out / "args").string() +
           "'\n"
           "while [ ! -e '" +
           (out / "release").string() +
           "' ]; do sleep 0.05; done\n"
           "echo done > '" +
           (out / "finished").string() + "'\n";
}

struct Installer {
    test_support::TempDir root, out;
    UpdaterEnv env{[](std::chrono::seconds) {}, root.path(), {}};
    test_support::FakeApp app;
    FakeUpdateService service;

    std::string download(const std::string& body) {
        service.answer(download_path, {{200, body}});
        auto path = download_update(env, service.base_url(), "k", "v-63", "setup.sh", std::nullopt);
        EXPECT_TRUE(path) << path.error();
        return path.value_or("");
    }
};

}  // namespace

TEST(Install, StartsTheDownloadedInstallerDetachedAndAsksToExit) {
    Installer t;
    const std::string path = t.download(recording_installer(t.out.path()));
    auto started = install_update(t.env, t.app, path);
    ASSERT_TRUE(started) << started.error();
    EXPECT_EQ(t.app.exit_code, 0);

    ASSERT_TRUE(wait_for(t.out.file("args")));
    EXPECT_EQ(read_file(t.out.file("args")), "/S");
    ASSERT_TRUE(wait_for(t.out.file("sid")));
    const auto sid = std::stol(read_file(t.out.file("sid")));
    EXPECT_NE(sid, static_cast<long>(::getsid(0)));  // a session of its own
    // The command answered while the installer was still waiting: it was not waited for.
    EXPECT_FALSE(fs::exists(t.out.file("finished")));
    std::ofstream(t.out.file("release")) << "go";
    EXPECT_TRUE(wait_for(t.out.file("finished")));
}

TEST(Install, RefusesWhatItCannotOrMayNotStart) {
    Installer t;
    const std::string downloaded = t.download(recording_installer(t.out.path()));
    const std::string not_a_program = t.download("hola, no soy un programa\n");

    // An executable the updater did not download.
    const auto planted = t.out.file("planted.sh");
    std::ofstream(planted) << recording_installer(t.out.path());
    fs::permissions(planted, fs::perms::owner_all);

    struct Case {
        std::string name, path, error;
    } cases[] = {
        {"empty path", "", "Archivo de actualización no encontrado."},
        {"no file", (t.out.path() / "nada.exe").string(), "Archivo de actualización no encontrado."},
        {"not downloaded", planted.string(), not_downloaded},
        {"a directory", t.out.path().string(), not_downloaded},
        {"not a program", not_a_program,
         "No se pudo ejecutar el instalador: Exec format error. Si el equipo requiere permisos de "
         "administrador, "
         "ejecute el instalador manualmente."},
    };
    for (const auto& c : cases) {
        auto started = install_update(t.env, t.app, c.path);
        ASSERT_FALSE(started) << c.name;
        EXPECT_EQ(started.error(), c.error) << c.name;
    }

    // The downloaded installer, changed after it was stored.
    std::ofstream(downloaded, std::ios::app) << "echo extra\n";
    auto changed = install_update(t.env, t.app, downloaded);
    ASSERT_FALSE(changed);
    EXPECT_EQ(changed.error(),
              "No se pudo ejecutar el instalador: el instalador cambió después de descargarlo. Si el equipo "
              "requiere permisos de administrador, ejecute el instalador manualmente.");

    // A download recorded by another run (another environment) is not this run's.
    UpdaterEnv other{[](std::chrono::seconds) {}, t.root.path(), {}};
    const std::string fresh = t.download(recording_installer(t.out.path()));
    auto elsewhere = install_update(other, t.app, fresh);
    ASSERT_FALSE(elsewhere);
    EXPECT_EQ(elsewhere.error(), not_downloaded);

    EXPECT_FALSE(t.app.exit_code.has_value());
    EXPECT_FALSE(fs::exists(t.out.file("args")));
}

}  // namespace install_test
