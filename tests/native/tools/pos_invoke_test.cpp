// pos-invoke end to end: one call, a batch from standard input, and the data directory.
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <fstream>

#include "../support/test_support.hpp"
#include "lib/instance_lock.hpp"
#include "velmora_version.hpp"

namespace pos_invoke_test {

namespace {

// The /proc/self/exe link gives the real path of the running test binary, so the tool is found
// beside it whatever the working directory is. Both binaries therefore have to be in one folder.
std::filesystem::path tool() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "pos-invoke";
}

// Wraps text for the shell in single quotes, where only a single quote needs care: it closes the
// string, adds an escaped quote and opens it again. For example, it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Run {
    std::string out;
    int status;
};

// args goes into the shell command as written, so a caller quotes whatever needs it, while the
// paths are quoted here. Standard input is a file, so an empty input means an immediate end of
// file instead of a wait on the terminal.
Run run(const std::filesystem::path& data, const std::string& args, const std::string& input = "") {
    test_support::TempDir io;
    const auto in = io.file("in.txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it.
    std::ofstream(in) << input;
    const std::string cmd = "env XDG_DATA_HOME=" + quote(data.string()) + " " + quote(tool().string()) + " " +
                            args + " < " + quote(in.string()) + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = pclose(p);
    // Any end other than a normal exit becomes -1, which no expected status equals.
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

}  // namespace

TEST(PosInvoke, OneCallPrintsOkOrErrAndExitsByTheAnswer) {
    ASSERT_TRUE(std::filesystem::exists(tool())) << tool();
    test_support::TempDir data;
    struct Case {
        std::string args, line;
        int status;
    } cases[] = {
        {"get_app_version", "ok \"" VELMORA_VERSION "\"\n", 0},
        {"can_install_update_in_app '{}'", "ok true\n", 0},
        {"Get_App_Version", "err \"Command Get_App_Version not found\"\n", 1},
        // A byte that is not UTF-8 comes back as U+FFFD, so the line stays valid UTF-8.
        {quote("pos_\xff"), "err \"Command pos_\xEF\xBF\xBD not found\"\n", 1},
        {"pos_list_failed '{\"limit\":\"5\"}'",
         "err \"invalid args `limit` for command `pos_list_failed`: invalid type: string \\\"5\\\", expected "
         "i64\"\n",
         1},
    };
    // The cases share one data directory, so each run after the first starts on what the earlier
    // ones left there.
    for (const auto& c : cases) {
        auto r = run(data.path(), c.args);
        EXPECT_EQ(r.out, c.line) << c.args;
        EXPECT_EQ(r.status, c.status) << c.args;
    }
    EXPECT_TRUE(std::filesystem::exists(data.path() / "app.velmora.pos" / "pos.sqlite"));
}

TEST(PosInvoke, ReadsCallsFromStandardInputInOrder) {
    test_support::TempDir data;
    // Empty args select the batch mode. A tab parts the command from its JSON; the second line has
    // neither and is still answered. The error for "nope" does not stop the call after it.
    auto r = run(data.path(), "",
                 "get_app_version\t{}\n"
                 "detect_update_platform\n"
                 "nope\t{}\n"
                 "pos_mark_synced\t{\"localId\":\"a\",\"sellerName\":5}\n");
    EXPECT_EQ(r.status, 1);  // one answer or more was an error
    EXPECT_EQ(r.out,
              "ok \"" VELMORA_VERSION
              "\"\n"
              "ok \"linux-x64\"\n"
              "err \"Command nope not found\"\n"
              "err \"invalid args `sellerName` for command `pos_mark_synced`: invalid type: integer `5`, "
              "expected a string\"\n");
}

TEST(PosInvoke, AnUnusableDataDirectoryStillAnswers) {
    test_support::TempDir dir;
    // A plain file stands where the data directory should be, so no folder can be created below
    // it.
    const auto file = dir.file("plain");
    std::ofstream(file) << "x";
    auto r = run(file, "pos_count_status");
    EXPECT_EQ(r.status, 1);
    // rfind with position 0 is a prefix test, since the rest of the message depends on the
    // underlying failure.
    EXPECT_EQ(r.out.rfind("err \"Base de datos no disponible: ", 0), 0u) << r.out;
    // This command needs no database, so the same broken directory still gives it an ok answer.
    auto inline_answer = run(file, "get_app_version");
    EXPECT_EQ(inline_answer.out, "ok \"" VELMORA_VERSION "\"\n");
}

// While the till holds its data, the tool refuses before its start-up could put a sale being
// uploaded back to "pending"; once the till is gone it answers again.
TEST(PosInvoke, RefusesWhileTheTillRunsOnItsData) {
    test_support::TempDir data;
    // This run also creates the data folder that the lock below needs, and has to let go of its
    // own lock on exit for the next step to succeed.
    ASSERT_EQ(run(data.path(), "pos_count_status").status, 0);
    auto held = quillmark_lib::lock_data_dir(data.path() / "app.velmora.pos");
    ASSERT_TRUE(held);
    auto r = run(data.path(), "pos_count_status");
    // Status 4 keeps a refusal apart from 1, an answer that was an error, and 2, wrong usage. The
    // batch form below is refused in the same way.
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(run(data.path(), "", "get_app_version\n").status, 4);
    ::close(*held);
    EXPECT_EQ(run(data.path(), "get_app_version").out, "ok \"" VELMORA_VERSION "\"\n");
}

TEST(PosInvoke, HelpAndUsageErrors) {
    test_support::TempDir data;
    struct Case {
        std::string args;
        int status;
        bool usage_on_stdout;  // otherwise on standard error
    } cases[] = {
        {"--help", 0, true},
        {"-h", 0, true},
        {"--version", 2, false},
        {"a b c", 2, false},
    };
    for (const auto& c : cases) {
        auto r = run(data.path(), c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        // Both sides are booleans, so a usage error also fails here if its text lands on standard
        // output; run discards standard error.
        EXPECT_EQ(r.out.rfind("uso: pos-invoke", 0) == 0, c.usage_on_stdout) << c.args << ": " << r.out;
    }
    // None of these calls may go as far as opening the database, and the directory was fresh at
    // the start.
    EXPECT_FALSE(std::filesystem::exists(data.path() / "app.velmora.pos" / "pos.sqlite"));
}

}  // namespace pos_invoke_test
