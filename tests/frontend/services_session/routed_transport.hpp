// RoutedTransport: a shop server whose answers are scripted per path (the part of the URL
// after the base), so a test need not know in which order a service asks. A path's last
// answer repeats; a path never scripted fails as an unreachable server would; `silent`
// paths never answer.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "infrastructure/api/http_client.hpp"
#include "infrastructure/task.hpp"

namespace fakes {

namespace http = quillmark_ui::infrastructure::api::http_client;
using quillmark_ui::infrastructure::Task;
using quillmark_ui::infrastructure::task::Completion;
using Answer = quillmark_ui::core::TextResult<http::TransportAnswer>;

class RoutedTransport final : public http::Transport {
public:
    explicit RoutedTransport(std::string base) : base_(std::move(base)) {}

    std::vector<http::HttpRequest> requests;
    std::set<std::string> silent;

    void reply(const std::string& path, std::uint16_t status, std::string body,
               std::map<std::string, std::string> headers = {}) {
        http::TransportAnswer a;
        a.status = status;
        a.body = std::move(body);
        a.headers = std::move(headers);
        answers_[path].push_back(a);
    }
    void fail(const std::string& path, std::string text) {
        answers_[path].push_back(tl::unexpected(std::move(text)));
    }

    // paths: the paths asked for, in order.
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : requests) out.push_back(path_of(r.url));
        return out;
    }

    Task<Answer> send(http::HttpRequest request) override {
        requests.push_back(request);
        std::string path = path_of(request.url);
        if (silent.count(path)) {
            Completion<Answer> never;
            held_.push_back(never);
            co_return co_await never;
        }
        auto& queue = answers_[path];
        if (!queue.empty()) {
            last_.insert_or_assign(path, queue.front());
            queue.pop_front();
        }
        auto last = last_.find(path);
        if (last == last_.end()) co_return Answer(tl::unexpected(std::string("Failed to fetch")));
        co_return last->second;
    }

private:
    std::string path_of(const std::string& url) const {
        std::string path = url.rfind(base_, 0) == 0 ? url.substr(base_.size()) : url;
        return path.substr(0, path.find('?'));
    }
    std::string base_;
    std::map<std::string, std::deque<Answer>> answers_;
    std::map<std::string, Answer> last_;  // repeated once the scripted answers run out
    std::vector<Completion<Answer>> held_;
};

}  // namespace fakes
