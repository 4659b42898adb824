// ShopProcess: the fake shop server started for one test on an ephemeral 127.0.0.1 port,
// stopped when the object goes.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace desktop_test {

// Construction blocks until the child prints its first line or its output ends, so port() is
// settled once the object exists; 0 means no port was read.
class ShopProcess {
public:
    explicit ShopProcess(const std::string& binary) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            std::vector<std::string> args = {binary, "--port", "0"};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            // Reached only when execv fails; _exit skips the exit handlers copied from the test
            // program.
            _exit(127);
        }
        // With this write end open, fgets would never see end of file if the child died silently.
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char line[128] = {};
        if (lines && fgets(line, sizeof line, lines)) {
            std::string text = line;
            if (text.rfind("listening on 127.0.0.1:", 0) == 0)
                port_ = std::stoi(text.substr(text.rfind(':') + 1));
        }
        if (lines) fclose(lines);
    }
    ~ShopProcess() {
        // After a failed pipe or fork pid_ is -1, which kill would take as every process it may
        // signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    ShopProcess(const ShopProcess&) = delete;
    ShopProcess& operator=(const ShopProcess&) = delete;

    int port() const { return port_; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace desktop_test
