// pos-invoke: runs the real database start-up and the real dispatcher without a window.
//
//   pos-invoke NAME ['JSON']   one call; prints "ok " + the JSON answer or "err " + the
//                              error text as a JSON string
//   pos-invoke < FILE          reads lines NAME<TAB>JSON from standard input and answers each
//                              in order, after one start-up
// It takes the till's lock on the data folder first: its start-up puts sales left "syncing"
// back to "pending", which must never happen under a till that is uploading them. Exit
// status: 0 when every answer was "ok", 1 when one was "err", 2 for a usage error, 3 when the
// answers could not be written, 4 when the till (or another pos-invoke) runs on the data.
#include <atomic>
#include <cstdio>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <unistd.h>

#include "common/json/json.hpp"
#include "db/paths.hpp"
#include "lib/dispatch.hpp"
#include "lib/instance_lock.hpp"

namespace {

// HeadlessApp: no window, so the icon step has nothing to do.
class HeadlessApp final : public deskhost::AppHandle {
public:
    deskhost::HostResult<void> set_window_icon(std::string_view, std::span<const std::uint8_t>) override {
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

constexpr const char* usage =
    "uso: pos-invoke NOMBRE ['JSON']   una llamada a un comando\n"
    "     pos-invoke < ARCHIVO          una llamada por línea: NOMBRE<TAB>JSON\n"
    "Ejecuta los comandos de Velmora POS sobre sus datos ($XDG_DATA_HOME/app.velmora.pos) sin\n"
    "ventana; se niega mientras Velmora POS está abierto con esos datos.\n"
    "Sale con 0 si todas las respuestas son \"ok\", 1 si alguna es \"err\".\n";

// take_the_data: the till's lock on the data folder, or the exit status with its reason
// printed. A folder that cannot be named or locked is left to the start-up, whose answers
// then say why the database is not there.
std::optional<int> take_the_data() {
    auto dir = quillmark_lib::db::app_data_dir();
    if (!dir) return std::nullopt;
    auto lock = quillmark_lib::lock_data_dir(*dir);
    if (lock || !lock.error().in_use) return std::nullopt;
    std::cerr << "pos-invoke: Velmora POS está en ejecución con los datos de " << dir->string()
              << "; ciérrelo antes de usar pos-invoke.\n";
    return 4;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view first = argc >= 2 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::cout << usage;
        return 0;
    }
    // No command and no input to read one from: a person asking how to use it.
    if (argc > 3 || (!first.empty() && first.front() == '-') || (argc == 1 && ::isatty(STDIN_FILENO))) {
        std::cerr << usage;
        return 2;
    }
    if (auto refused = take_the_data()) return *refused;
    HeadlessApp app;
    quillmark_lib::setup_app(app);
    bool any_error = false;
    auto answer = [&app, &any_error](const std::string& name, const std::string& args) {
        std::string line = invoke(app, name, args);
        any_error = any_error || line.rfind("err ", 0) == 0;
        return line;
    };
    if (argc >= 2) {
        std::cout << answer(argv[1], argc == 3 ? argv[2] : "{}") << '\n';
    } else {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty()) continue;
            const auto tab = line.find('\t');
            const std::string name = line.substr(0, tab);
            const std::string args = tab == std::string::npos ? "{}" : line.substr(tab + 1);
            std::cout << answer(name, args) << '\n' << std::flush;
            if (app.exit_requested()) break;
        }
    }
    std::cout.flush();
    if (!std::cout) return 3;
    // Leave at once, as the program does: in-flight work is abandoned, nothing is closed.
    std::_Exit(any_error ? 1 : 0);
}
