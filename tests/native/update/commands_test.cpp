// The updater commands through the real dispatcher and through pos-invoke: check, download
// and install in one run, and an installer from another run refused.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "../support/test_support.hpp"
#include "fake_update_service.hpp"
#include "update/sha256.hpp"

namespace commands_test {

namespace fs = std::filesystem;
using quillmark_lib::commands::DbState;
using update_test::FakeUpdateService;

namespace {

// Reads in binary so the bytes can be compared exactly. A file that cannot be opened gives an
// empty string, which then shows up as a failed comparison in the caller.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Uses the updater's own hash class, so the digest offered by the service agrees with the one the
// updater computes for the same bytes.
std::string digest_of(const std::string& bytes) {
    quillmark_lib::update::Sha256 h;
    h.update(bytes);
    return h.hex();
}

std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Offer: a fake service offering 1.0.63 whose installer records its arguments in `out`.
struct Offer {
    // The script writes its arguments to args.tmp and then renames it to args. A test that waits
    // for args therefore never reads a half-written file.
    explicit Offer(const fs::path& out)
        : script("#!/bin/sh\nprintf '%s' \"$*\" > '" + (out / "args.tmp").string() + "'\nmv '" +
                 (out / "args.tmp").string() + "' '" + (out / "args").string() + "'\n") {
        // The size and digest are taken from the finished script, which the initializer list has
        // already built. The service's keys fileSizeBytes and sha256Checksum come back in the
        // offer as fileSize and sha256.
        service.answer("/api/appversion/current", {{200, nlohmann::json{{"id", "v-63"},
                                                                        {"version", "1.0.63"},
                                                                        {"fileName", "setup.sh"},
                                                                        {"fileSizeBytes", script.size()},
                                                                        {"sha256Checksum", digest_of(script)}}
                                                             .dump()}});
        service.answer("/api/appversion/v-63/download", {{200, script}});
    }
    // The base URL ends in a slash here and has none in download_args, so both spellings are used
    // against one service.
    std::string check_args() const {
        return nlohmann::json{
            {"bffUrl", service.base_url() + "/"}, {"apiKey", "k"}, {"platform", "linux-x64"}}
            .dump();
    }
    std::string download_args() const {
        return nlohmann::json{{"bffUrl", service.base_url()},
                              {"apiKey", "k"},
                              {"versionId", "v-63"},
                              {"fileName", "setup.sh"},
                              {"expectedSha256", digest_of(script)}}
            .dump();
    }
    // The exact text check_update should return. The four last keys are missing from the service's
    // answer and so hold their defaults.
    std::string offer_json() const {
        return R"({"id":"v-63","version":"1.0.63","fileName":"setup.sh","fileSize":)" +
               std::to_string(script.size()) + R"(,"sha256":")" + digest_of(script) +
               R"(","releaseNotes":null,"minRequiredVersion":null,"forceUpdate":false,"localDataVersion":null})";
    }

    std::string script;
    FakeUpdateService service;
};

}  // namespace

TEST(UpdateCommands, CheckDownloadAndInstallThroughTheDispatcher) {
    test_support::TempDir out;
    Offer offer(out.path());
    // The updater needs no database.
    auto db = std::make_shared<const DbState>(DbState::failed("sin disco"));
    // Records the exit request instead of ending the process, so the test can go on after
    // install_update.
    test_support::FakeApp app;

    auto check = test_support::call(db, app, "check_update", offer.check_args());
    ASSERT_TRUE(check.ok) << check.payload;
    EXPECT_EQ(check.payload, offer.offer_json());

    auto download = test_support::call(db, app, "download_update", offer.download_args());
    ASSERT_TRUE(download.ok) << download.payload;
    // The payload is a JSON string with its quotes and escapes, so it is parsed before it serves
    // as a path.
    const fs::path path = nlohmann::json::parse(download.payload).get<std::string>();
    EXPECT_EQ(read_file(path), offer.script);

    // The installer is accepted because this same process downloaded it; the next test shows the
    // refusal in a new process.
    auto install = test_support::call(db, app, "install_update", nlohmann::json{{"filePath", path}}.dump());
    EXPECT_TRUE(install.ok) << install.payload;
    EXPECT_EQ(install.payload, "null");
    // exit_code is an optional, so this also fails when the application was never asked to exit.
    EXPECT_EQ(app.exit_code, 0);
    // The installer is a separate process that may still be running when the command answers, so
    // its file is polled for every 20 ms for at most 30 seconds.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(out.file("args")) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The script joins its arguments with spaces, so this proves that "/S" was the single argument
    // passed.
    EXPECT_EQ(read_file(out.file("args")), "/S");

    // The downloaded installer lies outside the test's own temporary directories, so its folder is
    // removed here; an error in doing so does not fail the test.
    std::error_code ignored;
    fs::remove_all(path.parent_path(), ignored);
}

TEST(UpdateCommands, PosInvokeDownloadsAndALaterRunWillNotStartIt) {
    const auto tool = fs::read_symlink("/proc/self/exe").parent_path() / "pos-invoke";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    // The tool gets its own data directory and TMPDIR, so the download lands in a folder this test
    // removes. The input file and the installer's marker go to out.
    test_support::TempDir data, tmp, out;
    Offer offer(out.path());
    // run: the tool over `input`; it exits 1 when an answer was an error.
    auto run = [&](const std::string& input, int status = 0) {
        const auto in = out.file("in.txt");
        std::ofstream(in) << input;
        const std::string cmd = "env XDG_DATA_HOME=" + quote(data.path().string()) +
                                " TMPDIR=" + quote(tmp.path().string()) + " " + quote(tool.string()) + " < " +
                                quote(in.string()) + " 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        std::string text;
        std::array<char, 4096> buf;
        while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) text.append(buf.data(), n);
        const int ended = pclose(p);
        // The lambda returns a value, and the ASSERT macros work only in functions returning void,
        // so its checks use EXPECT.
        EXPECT_TRUE(WIFEXITED(ended));
        EXPECT_EQ(WEXITSTATUS(ended), status);
        return text;
    };

    // Both commands go to one process and give one line each: the offer first, then the path of
    // the download.
    const std::string first =
        run("check_update\t" + offer.check_args() + "\ndownload_update\t" + offer.download_args() + "\n");
    const auto newline = first.find('\n');
    ASSERT_NE(newline, std::string::npos) << first;
    EXPECT_EQ(first.substr(0, newline), "ok " + offer.offer_json());
    const std::string second = first.substr(newline + 1);
    ASSERT_EQ(second.rfind("ok \"", 0), 0u) << second;
    // Dropping the three characters of "ok " leaves the JSON string. The newline at its end is
    // whitespace to the parser.
    const fs::path path = nlohmann::json::parse(second.substr(3)).get<std::string>();
    // The file lies in a folder of its own directly under TMPDIR. canonical resolves symbolic
    // links in the temporary path, so both sides name the same real directory.
    EXPECT_EQ(path.parent_path().parent_path(), fs::canonical(tmp.path()));
    EXPECT_EQ(read_file(path), offer.script);

    // The file is still there with the right bytes, but this new process did not download it. The
    // refusal counts as an error answer, hence status 1.
    EXPECT_EQ(
        run("install_update\t" + nlohmann::json{{"filePath", path}}.dump() + "\n", 1),
        "err \"No se pudo ejecutar el instalador: el archivo no es un instalador descargado por esta sesión. "
        "Si el equipo requiere permisos de administrador, ejecute el instalador manualmente.\"\n");
    // The marker would exist if the script had run, so its absence backs up the error text.
    EXPECT_FALSE(fs::exists(out.file("args")));
}

}  // namespace commands_test
