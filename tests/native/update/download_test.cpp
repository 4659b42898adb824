// download_update against a local update service: where the installer is stored, the digest
// check, the tries, every failure text, what a failed call leaves behind, and a body far larger
// than one buffer.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "../support/test_support.hpp"
#include "fake_update_service.hpp"
#include "update/download.hpp"
#include "update/sha256.hpp"

namespace download_test {

namespace fs = std::filesystem;
using quillmark_lib::update::download_update;
using quillmark_lib::update::Sha256;
using quillmark_lib::update::UpdaterEnv;
using update_test::Answer;
using update_test::FakeUpdateService;

// Flush and read failures cannot be had from a real file system on demand: the program is
// linked with --wrap=fsync and --wrap=read, and these stand-ins fail while their flag is set.
namespace {
std::atomic<bool> fail_fsync{false}, fail_read{false};
}  // namespace

extern "C" {
int __real_fsync(int fd);
ssize_t __real_read(int fd, void* buffer, size_t size);
int __wrap_fsync(int fd) {
    if (fail_fsync) return errno = EIO, -1;
    return __real_fsync(fd);
}
ssize_t __wrap_read(int fd, void* buffer, size_t size) {
    if (fail_read) return errno = EIO, -1;
    return __real_read(fd, buffer, size);
}
}

namespace {

constexpr const char* download_path = "/api/appversion/v-63/download";
const std::string installer = "MZ installer bytes\n";
// sha256 of `installer`
std::string installer_digest() {
    Sha256 h;
    h.update(installer);
    return h.hex();
}

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Downloader: one environment whose downloads go to a fresh directory.
struct Downloader {
    test_support::TempDir root;
    update_test::RecordedPauses pauses;
    UpdaterEnv env{pauses.pause(), root.path(), {}};

    tl::expected<std::string, std::string> get(const FakeUpdateService& service, const std::string& file_name,
                                               std::optional<std::string> digest = std::nullopt,
                                               const std::string& version_id = "v-63") {
        return download_update(env, service.base_url(), "clave-123", version_id, file_name, digest);
    }
    bool left_nothing() const { return fs::is_empty(root.path()); }
};

}  // namespace

TEST(Download, StoresTheInstallerInAPrivateDirectoryOfItsOwn) {
    FakeUpdateService service;
    service.answer(download_path, {{200, installer}});
    Downloader d;
    auto path = d.get(service, "Velmora-1.0.63.exe");
    ASSERT_TRUE(path) << path.error();
    const fs::path stored(*path);
    EXPECT_EQ(stored.filename(), "Velmora-1.0.63.exe");
    EXPECT_EQ(stored.parent_path().parent_path(), fs::canonical(d.root.path()));
    EXPECT_EQ(read_file(stored), installer);
    struct stat dir {
    }, file{};
    ASSERT_EQ(::stat(stored.parent_path().c_str(), &dir), 0);
    ASSERT_EQ(::stat(stored.c_str(), &file), 0);
    EXPECT_EQ(dir.st_mode & 07777, 0700u);
    EXPECT_EQ(file.st_mode & 07777, 0700u);
    EXPECT_EQ(d.env.downloads.digest_of(stored), installer_digest());

    auto seen = service.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target, download_path);
    EXPECT_EQ(seen[0].api_key, "clave-123");

    // A second download of the same version never reuses or replaces the first file.
    auto again = d.get(service, "Velmora-1.0.63.exe");
    ASSERT_TRUE(again);
    EXPECT_NE(fs::path(*again).parent_path(), stored.parent_path());
    EXPECT_EQ(read_file(stored), installer);
}

TEST(Download, ChecksTheDigestOnlyWhenOneIsExpected) {
    FakeUpdateService service;
    service.answer(download_path, {{200, installer}});
    std::string upper = installer_digest();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::optional<std::string> accepted[] = {std::nullopt, "", " \t ", installer_digest(),
                                                   "  " + upper + "\n"};
    for (const auto& digest : accepted) {
        Downloader d;
        auto path = d.get(service, "setup.exe", digest);
        ASSERT_TRUE(path) << digest.value_or("(none)") << ": " << path.error();
        EXPECT_EQ(read_file(*path), installer);
        EXPECT_TRUE(d.pauses.seconds.empty());
    }
}

TEST(Download, StoresUnderTheLastComponentOfTheFileName) {
    FakeUpdateService service;
    service.answer(download_path, {{200, installer}});
    for (const char* name :
         {"a/b/setup.exe", "..\\..\\Windows\\setup.exe", "/etc/setup.exe", "../setup.exe"}) {
        Downloader d;
        auto path = d.get(service, name);
        ASSERT_TRUE(path) << name;
        EXPECT_EQ(fs::path(*path).filename(), "setup.exe") << name;
        EXPECT_EQ(fs::path(*path).parent_path().parent_path(), fs::canonical(d.root.path())) << name;
    }
}

TEST(Download, ANameThatNoFileCanHaveEndsTheCallAfterTheAnswer) {
    FakeUpdateService service;
    service.answer(download_path, {{200, installer}});
    struct Case {
        const char* name;
        const char* error;
    } cases[] = {
        {"", "No se pudo crear archivo temporal: invalid file name \"\""},
        {"dir/", "No se pudo crear archivo temporal: invalid file name \"\""},
        {"..", "No se pudo crear archivo temporal: invalid file name \"..\""},
        {"a\\.", "No se pudo crear archivo temporal: invalid file name \".\""},
    };
    for (const auto& c : cases) {
        Downloader d;
        const auto before = service.requests().size();
        auto path = d.get(service, c.name);
        ASSERT_FALSE(path) << c.name;
        EXPECT_EQ(path.error(), c.error);
        EXPECT_EQ(service.requests().size(), before + 1);
        EXPECT_TRUE(d.pauses.seconds.empty());
        EXPECT_TRUE(d.left_nothing());
    }
}

TEST(Download, FailedTriesAreRepeatedAndLeaveNothingBehind) {
    struct Case {
        std::string name;
        std::vector<Answer> answers;
        std::optional<std::string> digest;
        std::string error_start;  // empty: succeeds
        std::size_t requests;
        std::vector<long> pauses;
    } cases[] = {
        {"wrong digest",
         {{200, installer}},
         std::string(64, 'a'),
         "La verificación SHA-256 del instalador falló.",
         3,
         {2, 4}},
        {"digest good on the second try",
         {{200, "tampered"}, {200, installer}},
         installer_digest(),
         "",
         2,
         {2}},
        {"404", {{404}}, std::nullopt, "Descarga falló con estado 404 Not Found", 3, {2, 4}},
        {"502 then success", {{502}, {200, installer}}, std::nullopt, "", 2, {2}},
        {"unknown status",
         {{599}},
         std::nullopt,
         "Descarga falló con estado 599 <unknown status code>",
         3,
         {2, 4}},
        {"broken body", {Answer::broken(installer, 5)}, std::nullopt, "Error leyendo datos: ", 3, {2, 4}},
        {"broken then whole",
         {Answer::broken(installer, 5), {200, installer}},
         installer_digest(),
         "",
         2,
         {2}},
        {"empty installer", {{200, ""}}, std::nullopt, "", 1, {}},
    };
    for (const auto& c : cases) {
        FakeUpdateService service;
        service.answer(download_path, c.answers);
        Downloader d;
        auto path = d.get(service, "setup.exe", c.digest);
        EXPECT_EQ(service.requests().size(), c.requests) << c.name;
        EXPECT_EQ(d.pauses.seconds, c.pauses) << c.name;
        if (c.error_start.empty()) {
            ASSERT_TRUE(path) << c.name << ": " << path.error();
            EXPECT_EQ(read_file(*path), c.answers.back().body) << c.name;  // written from its beginning
            EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(*path).parent_path()), {}), 1) << c.name;
        } else {
            ASSERT_FALSE(path) << c.name;
            EXPECT_EQ(path.error().rfind(c.error_start, 0), 0u) << c.name << ": " << path.error();
            EXPECT_TRUE(d.left_nothing()) << c.name;
        }
    }
}

TEST(Download, NoResponseIsADownloadError) {
    Downloader d;
    auto path = download_update(d.env, "http://127.0.0.1:1", "k", "v-63", "setup.exe", std::nullopt);
    ASSERT_FALSE(path);
    EXPECT_EQ(path.error().rfind("Error de descarga: ", 0), 0u) << path.error();
    EXPECT_EQ(d.pauses.seconds, (std::vector<long>{2, 4}));
    auto refused = download_update(d.env, "http://example.com", "k", "v-63", "setup.exe", std::nullopt);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().rfind("Error de descarga: URL not allowed", 0), 0u) << refused.error();
    EXPECT_TRUE(d.left_nothing());
}

TEST(Download, TheVersionIdStaysOnePathSegment) {
    FakeUpdateService service;
    struct Case {
        const char* id;
        const char* target;
    } cases[] = {
        {"v-63", "/api/appversion/v-63/download"},
        {"1.0.63~b_2", "/api/appversion/1.0.63~b_2/download"},
        {"a/b", "/api/appversion/a%2Fb/download"},
        {"..", "/api/appversion/%2E%2E/download"},
        {"?x=1#y z", "/api/appversion/%3Fx%3D1%23y%20z/download"},
    };
    for (const auto& c : cases) {
        Downloader d;
        const auto before = service.requests().size();
        (void)d.get(service, "setup.exe", std::nullopt, c.id);
        auto seen = service.requests();
        ASSERT_GT(seen.size(), before) << c.id;
        EXPECT_EQ(seen[before].target, c.target);
    }
}

TEST(Download, AWriteFailureDeletesThePartialFile) {
    FakeUpdateService service;
    service.answer(download_path, {{200, std::string(256 * 1024, 'x')}});
    Downloader d;
    // Files may not grow past 64 KiB while this runs; the write then fails with EFBIG.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto path = d.get(service, "setup.exe");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    ASSERT_FALSE(path);
    EXPECT_EQ(path.error(), "Error escribiendo archivo: File too large");
    EXPECT_EQ(d.pauses.seconds, (std::vector<long>{2, 4}));
    EXPECT_TRUE(d.left_nothing());
}

TEST(Download, FlushAndReadBackFailuresEndTheCallAtOnce) {
    FakeUpdateService service;
    service.answer(download_path, {{200, installer}});
    struct Case {
        std::atomic<bool>* fault;
        std::optional<std::string> digest;
        std::string error;
        bool file_stays;
    } cases[] = {
        {&fail_fsync, std::nullopt, "Error finalizando descarga: Input/output error", false},
        {&fail_read, installer_digest(), "No se pudo leer el instalador: Input/output error", true},
    };
    for (const auto& c : cases) {
        Downloader d;
        const auto before = service.requests().size();
        *c.fault = true;
        auto path = d.get(service, "setup.exe", c.digest);
        *c.fault = false;
        ASSERT_FALSE(path) << c.error;
        EXPECT_EQ(path.error(), c.error);
        EXPECT_EQ(service.requests().size(), before + 1) << c.error;
        EXPECT_TRUE(d.pauses.seconds.empty()) << c.error;
        EXPECT_EQ(d.left_nothing(), !c.file_stays) << c.error;
    }
}

TEST(Download, ABodyFarLargerThanOneBufferIsStreamedToTheFile) {
    constexpr std::uint64_t size = 64ull * 1024 * 1024;
    Sha256 expected;
    std::string piece;
    for (std::uint64_t at = 0; at < size; at += piece.size()) {
        piece.assign(1024 * 1024, '\0');
        for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = update_test::pattern_byte(at + i);
        expected.update(piece);
    }
    piece = std::string();
    FakeUpdateService service;
    service.answer(download_path, {Answer::large(size)});
    Downloader d;

    struct rusage before {
    }, after{};
    ::getrusage(RUSAGE_SELF, &before);
    auto path = d.get(service, "big.bin", expected.hex());
    ::getrusage(RUSAGE_SELF, &after);
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(fs::file_size(*path), size);
    // Peak resident memory (KiB) grows by far less than the body: it is never held whole.
    // Under the address sanitizer freed buffers stay resident in its quarantine, so the peak
    // says nothing there; the normal build checks it.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024);
#endif
}

}  // namespace download_test
