// Two starts on one data directory within one desktop session: the second hands over to
// the running program and ends, so only one instance ever opens the database. Runs on a
// private session bus (dbus-run-session) under Xvfb; see CMakeLists.txt.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <sys/file.h>

#include "process.hpp"

namespace {

using namespace desktop_test;

// True while some process holds the instance lock, i.e. the first start has registered.
bool lock_is_held(const fs::path& lock) {
    int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

TEST(Handover, ASecondStartShowsTheRunningWindowAndEnds) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session";
    char tmpl[] = "/tmp/velmora-handover-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);

    pid_t first = spawn({VELMORA_POS_BIN}, (dir / "first.err").string());
    ASSERT_GT(first, 0);
    const fs::path lock = dir / "data" / "app.velmora.pos" / "instance.lock";
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
        up = lock_is_held(lock);
        if (!up) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(up) << read_all(dir / "first.err");

    pid_t second = spawn({VELMORA_POS_BIN}, (dir / "second.err").string());
    ASSERT_GT(second, 0);
    auto code = wait_exit(second);
    if (!code) ::kill(second, SIGKILL);
    ASSERT_TRUE(code) << "the second start kept running";
    EXPECT_EQ(*code, 0);
    EXPECT_NE(read_all(dir / "second.err").find("ya está abierto"), std::string::npos)
        << read_all(dir / "second.err");
    EXPECT_FALSE(wait_exit(first, 1)) << "the first instance must keep running";

    ::kill(first, SIGTERM);
    if (!wait_exit(first, 50)) ::kill(first, SIGKILL);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
