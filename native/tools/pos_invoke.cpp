// pos-invoke: runs the real database start-up and the real dispatcher without a window.
//
//   pos-invoke NAME ['JSON']   one call; prints "ok " + the JSON answer or "err " + the
//                              error text as a JSON string
//   pos-invoke                 reads lines NAME<TAB>JSON from standard input and answers each
//                              in order, after one start-up
// The exit status is 0 whatever the answers; non-zero only when the tool cannot run.
#include <atomic>
#include <cstdio>
#include <future>
#include <iostream>
#include <optional>
#include <string>

#include "common/json/json.hpp"
#include "lib/dispatch.hpp"

namespace {

// HeadlessApp: no window, so the icon step has nothing to do.
class HeadlessApp final : public deskhost::AppHandle {
public:
    tl::expected<void, std::string> set_window_icon(std::string_view,
                                                    std::span<const std::uint8_t>) override {
        return {};
    }
    void exit(int code) override { exit_code_ = code; }
    void post_to_main(std::function<void()> fn) override { fn(); }
    std::optional<int> exit_requested() const {
        int code = exit_code_.load();
        return code < 0 ? std::nullopt : std::optional<int>(code);
    }

private:
    std::atomic<int> exit_code_{-1};
};

std::string invoke(HeadlessApp& app, const std::string& name, const std::string& args) {
    std::promise<quillmark_lib::CommandReply> answered;
    auto answer = answered.get_future();
    quillmark_lib::dispatch_command(
        app, name, args, [&answered](quillmark_lib::CommandReply r) { answered.set_value(std::move(r)); });
    auto reply = answer.get();
    if (reply.ok) return "ok " + reply.payload;
    std::string line = "err ";
    common::json::write_string(line, reply.payload);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3) {
        std::cerr << "uso: pos-invoke [NOMBRE [JSON]]\n";
        return 2;
    }
    HeadlessApp app;
    quillmark_lib::setup_app(app);
    if (argc >= 2) {
        std::cout << invoke(app, argv[1], argc == 3 ? argv[2] : "{}") << '\n';
    } else {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            const auto tab = line.find('\t');
            const std::string name = line.substr(0, tab);
            const std::string args = tab == std::string::npos ? "{}" : line.substr(tab + 1);
            std::cout << invoke(app, name, args) << '\n' << std::flush;
            if (app.exit_requested()) break;
        }
    }
    std::cout.flush();
    if (!std::cout) return 3;
    // Leave at once, as the program does: in-flight work is abandoned, nothing is closed.
    std::_Exit(0);
}
