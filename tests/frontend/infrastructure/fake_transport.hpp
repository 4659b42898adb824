// FakeTransport and FakeTimer: a server and a clock under the test's control. The
// transport records every request; it answers at once from `next`, or holds the request
// until the test calls `finish`. The timer's sleeps end only when the test fires them.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "infrastructure/api/http_client.hpp"

namespace fakes {

namespace http = quillmark_ui::infrastructure::api::http_client;
using quillmark_ui::infrastructure::Task;
using quillmark_ui::infrastructure::task::Completion;
using Sent = quillmark_ui::core::TextResult<http::TransportAnswer>;

class FakeTransport final : public http::Transport {
public:
    std::vector<http::HttpRequest> requests;
    std::deque<Sent> next;  // answers given at once, in order
    bool hold = false;      // when set, requests wait for finish()

    Task<Sent> send(http::HttpRequest request) override {
        requests.push_back(request);
        if (hold) {
            Completion<Sent> pending;
            held_.push_back(pending);
            co_return co_await pending;
        }
        Sent answer = next.empty() ? Sent(tl::unexpected(std::string("no answer scripted"))) : next.front();
        if (!next.empty()) next.pop_front();
        co_return answer;
    }
    void finish(Sent answer) {
        auto pending = held_.front();
        held_.erase(held_.begin());
        pending.set(std::move(answer));
    }
    void reply(std::uint16_t status, std::string body, std::map<std::string, std::string> headers = {}) {
        http::TransportAnswer a;
        a.status = status;
        a.body = std::move(body);
        a.headers = std::move(headers);
        next.push_back(a);
    }
    void fail(std::string text) { next.push_back(tl::unexpected(std::move(text))); }

private:
    std::vector<Completion<Sent>> held_;
};

class FakeTimer final : public http::Timer {
public:
    std::vector<std::uint32_t> started;
    Task<void> sleep(std::uint32_t ms) override {
        started.push_back(ms);
        Completion<bool> fired;
        pending_.push_back(fired);
        co_await fired;
    }
    void fire_all() {
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& p : pending) p.set(true);
    }

private:
    std::vector<Completion<bool>> pending_;
};

struct Env {
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<FakeTimer> timer = std::make_shared<FakeTimer>();
    std::string base = "http://shop.test";
    bool token_mode = false;
    std::optional<std::string> token;

    http::ApiEnv api() {
        http::ApiEnv env;
        env.transport = transport;
        env.timer = timer;
        env.base_url = [this] { return base; };
        env.send_access_token = [this] { return token_mode; };
        env.access_token = [this] { return token; };
        env.now_unix_ms = [] { return std::int64_t{1700000000123}; };
        return env;
    }
};

}  // namespace fakes
