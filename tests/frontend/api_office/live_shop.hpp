// live_shop: the fake shop server started for one test, and a transport that talks to it
// over a real socket the way the page's fetch would: one request per connection, the
// session cookie kept like the browser's jar. A form travels as the multipart body of
// the one file it holds (an UploadFile, the test's stand-in for the browser's File).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "infrastructure/api/http_client.hpp"

namespace live {

namespace http = quillmark_ui::infrastructure::api::http_client;
using quillmark_ui::infrastructure::Task;

// The payload behind an HttpRequest's form. SocketTransport reads it back through an untyped
// pointer, so a form sent this way must hold exactly this type.
struct UploadFile {
    std::string name;
    std::string content;
};

// Keeps one cookie between requests, so a login through an instance signs in the later requests
// made through that same instance.
class SocketTransport final : public http::Transport {
public:
    explicit SocketTransport(int port) : port_(port) {}

    // Runs the whole exchange without suspending, blocking the thread until the server closes the
    // connection. The request is taken by value, so the coroutine owns it.
    Task<quillmark_ui::core::TextResult<http::TransportAnswer>> send(http::HttpRequest request) override {
        co_return exchange(request);
    }

private:
    tl::expected<http::TransportAnswer, std::string> exchange(const http::HttpRequest& request) {
        const std::string origin = "http://127.0.0.1:" + std::to_string(port_);
        // The rest of the URL, query included, becomes the request target: the origin followed by
        // "/a?b=1" gives "/a?b=1".
        if (request.url.rfind(origin, 0) != 0) return tl::unexpected("unexpected origin: " + request.url);
        std::string target = request.url.substr(origin.size());
        std::string body = request.body.value_or("");
        std::string content_type;
        if (request.form) {
            // The cast is unchecked, because browser_object carries no type. A form replaces
            // whatever body the request had.
            const auto* file = static_cast<const UploadFile*>(request.form->browser_object.get());
            const std::string boundary = "----velmora-test-boundary";
            // Each part opens with "--" plus the boundary, and the last delimiter adds a closing
            // "--". The line break before that delimiter belongs to it, not to the file content.
            body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                   file->name + "\"\r\nContent-Type: image/jpeg\r\n\r\n" + file->content + "\r\n--" +
                   boundary + "--\r\n";
            content_type = "multipart/form-data; boundary=" + boundary;
        }
        // "Connection: close" makes the server end its reply by closing the socket, which is what
        // stops the recv loop below.
        std::string head =
            request.method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        for (const auto& [name, value] : request.headers) head += name + ": " + value + "\r\n";
        if (!content_type.empty()) head += "Content-Type: " + content_type + "\r\n";
        if (!cookie_.empty() && request.credentials_include) head += "Cookie: " + cookie_ + "\r\n";
        // The length counts bytes, not characters: "é" in UTF-8 adds two.
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";

        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port_));
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            if (fd >= 0) close(fd);
            return tl::unexpected(std::string("Failed to fetch"));
        }
        std::string out = head + body;
        // send may accept only part of the data, so the loop continues from the first unsent byte.
        for (std::size_t sent = 0; sent < out.size();) {
            ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, 0);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        std::string in;
        char buf[8192];
        // Reads until the peer closes or an error occurs. An empty reply then fails in parse as
        // "Failed to fetch".
        for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) in.append(buf, static_cast<std::size_t>(n));
        close(fd);
        return parse(in);
    }

    tl::expected<http::TransportAnswer, std::string> parse(const std::string& in) {
        auto end = in.find("\r\n\r\n");
        if (in.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos)
            return tl::unexpected(std::string("Failed to fetch"));
        http::TransportAnswer answer;
        // "HTTP/1.1 " is nine characters long, so "HTTP/1.1 201 Created" has its status at offsets
        // 9 to 11.
        answer.status = static_cast<std::uint16_t>(std::stoi(in.substr(9, 3)));
        std::size_t pos = in.find("\r\n") + 2;
        while (pos < end) {
            // The last header line ends exactly at end, so a line break is found on each pass and
            // pos then moves beyond end.
            std::size_t eol = in.find("\r\n", pos);
            std::string line = in.substr(pos, eol - pos);
            pos = eol + 2;
            auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            // Header names ignore case, so they are stored in lower case. The unsigned char cast
            // keeps tolower defined for bytes above 127.
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(value.begin());
            answer.headers[name] = value;
            // Drops the attributes: "sid=abc; Path=/" is kept as "sid=abc". A later cookie
            // replaces the earlier one.
            if (name == "set-cookie") cookie_ = value.substr(0, value.find(';'));
        }
        answer.body = in.substr(end + 4);
        return answer;
    }

    int port_;
    std::string cookie_;
};

// Shop: the fixture program (beside this test program) on an ephemeral port.
class Shop {
public:
    // Resolved from the running executable, so the working directory does not matter.
    static std::string program() {
        return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "shop-fixture").string();
    }
    bool start() {
        if (!std::filesystem::exists(program())) return false;
        int out[2];
        if (pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            std::string path = program();
            // Port 0 lets the system pick a free port, which the program reports in its first
            // output line.
            execl(path.c_str(), path.c_str(), "--port", "0", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit skips the exit handlers and stream buffers
            // inherited from the test process.
            _exit(127);
        }
        // With the parent's write end closed, fgets sees end of file if the child dies silently,
        // instead of waiting forever.
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char line[128] = {};
        bool ok = fgets(line, sizeof line, lines) != nullptr;
        fclose(lines);
        std::string text = line;
        if (!ok || text.rfind("listening on 127.0.0.1:", 0) != 0) return false;
        port_ = std::stoi(text.substr(text.rfind(':') + 1));
        return port_ != 1420;
    }
    ~Shop() {
        // The guard matters: kill with -1 would signal every process the user may signal. waitpid
        // then reaps the child, so no zombie is left.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace live
