// Small process helpers for the desktop tests: spawn a program, wait for it in bounded
// steps, read a file, find a free loopback port.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <cstdlib>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace desktop_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// private_home: a fresh folder whose data, cache, config and state folders the program started from
// here uses, with no accessibility or session bus reachable (never anyone else's).
inline fs::path private_home(const std::string& name) {
    std::string tmpl = "/tmp/velmora-" + name + "-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl.data());
    for (const char* sub : {"data", "cache", "config", "state"}) fs::create_directories(dir / sub);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    // Under automation each page's script engine connects to the driver's inspector, and the
    // default proxy lookup for that connection reads the desktop's proxy settings (D-Bus,
    // GSettings, file monitors) while the page's first scripts run. Those GLib calls check
    // errno around getauxval(), which the engine's thread-suspend signal clobbers, and GLib
    // then aborts the web process. The tests talk only to 127.0.0.1: no proxy lookup at all.
    ::setenv("GIO_USE_PROXY_RESOLVER", "dummy", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "no-bus").string()).c_str(), 1);
    return dir;
}

inline int free_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

inline pid_t spawn(const std::vector<std::string>& argv, const std::string& stderr_path = "") {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderr_path.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for a child, in bounded steps; nullopt if it is still running afterwards.
inline std::optional<int> wait_exit(pid_t pid, int steps = 300) {
    for (int i = 0; i < steps; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

inline std::string read_all(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// wait_for_file: whether `p` comes to hold `text` within a minute (a line another process
// writes).
inline bool wait_for_file(const fs::path& p, std::string_view text) {
    for (int i = 0; i < 1200; ++i) {
        if (read_all(p).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

}  // namespace desktop_test
