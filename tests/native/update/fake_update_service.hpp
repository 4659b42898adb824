// A stand-in for the update service on 127.0.0.1 (ephemeral port): answers queued per path
// (the last one repeats), every request recorded with its raw target and X-Api-Key.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace update_test {

struct Answer {
    Answer(int status = 200, std::string body = {}, std::string location = {})
        : status(status), body(std::move(body)), location(std::move(location)) {}
    // broken: the body is announced whole but the connection drops after `after` bytes.
    static Answer broken(std::string body, std::size_t after) {
        Answer a(200, std::move(body));
        a.break_after = after;
        return a;
    }
    // large: a body of this many bytes made by `pattern_byte`, sent in 64 KiB pieces.
    static Answer large(std::uint64_t size) {
        Answer a;
        a.generated = size;
        return a;
    }

    int status;
    std::string body;
    std::string location;  // sent as Location when not empty
    std::optional<std::size_t> break_after;
    std::optional<std::uint64_t> generated;
};

// pattern_byte: the generated body's byte at offset i.
inline char pattern_byte(std::uint64_t i) {
    return static_cast<char>((i * 31 + (i >> 12)) & 0xFF);
}

struct SeenRequest {
    std::string target;  // raw path and query as sent
    std::optional<std::string> api_key;
};

class FakeUpdateService {
public:
    FakeUpdateService() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("cannot bind the fake update service");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeUpdateService() {
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // answer: the answers for this decoded path, in order; the last repeats. Unknown paths: 404.
    void answer(const std::string& path, std::vector<Answer> answers) {
        std::lock_guard lock(mutex_);
        answers_[path] = {std::move(answers), 0};
    }

    std::vector<SeenRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve(const httplib::Request& req, httplib::Response& res) {
        Answer a;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({req.target, req.has_header("X-Api-Key")
                                                 ? std::optional(req.get_header_value("X-Api-Key"))
                                                 : std::nullopt});
            auto it = answers_.find(req.path);
            if (it == answers_.end()) {
                res.status = 404;
                return;
            }
            auto& [queue, next] = it->second;
            a = queue[std::min(next, queue.size() - 1)];
            ++next;
        }
        res.status = a.status;
        if (!a.location.empty()) res.set_header("Location", a.location);
        if (a.generated) {
            const std::uint64_t total = *a.generated;
            res.set_content_provider(total, "application/octet-stream",
                                     [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         std::string piece(std::min<std::size_t>(length, 64 * 1024), '\0');
                                         for (std::size_t i = 0; i < piece.size(); ++i)
                                             piece[i] = pattern_byte(offset + i);
                                         return sink.write(piece.data(), piece.size());
                                     });
        } else if (a.break_after) {
            const std::string body = a.body;
            const std::size_t cut = *a.break_after;
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [body, cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset >= cut) return false;  // drops the connection
                                         return sink.write(body.data() + offset, cut - offset);
                                     });
        } else {
            res.set_content(a.body, "application/json");
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<std::vector<Answer>, std::size_t>> answers_;
    std::vector<SeenRequest> requests_;
};

// RecordedPauses: a pause that only records how long it was asked to wait.
struct RecordedPauses {
    std::vector<long> seconds;
    std::function<void(std::chrono::seconds)> pause() {
        return [this](std::chrono::seconds s) { seconds.push_back(static_cast<long>(s.count())); };
    }
};

}  // namespace update_test
