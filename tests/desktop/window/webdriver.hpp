// WebDriver over plain HTTP for the desktop tests: one session of WebKitWebDriver driving
// the real program, with the few commands the tests use (scripts, elements, screenshots).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace desktop_test {

using nlohmann::json;

class WebDriver {
public:
    explicit WebDriver(int port) : http_(std::make_unique<httplib::Client>("127.0.0.1", port)) {
        http_->set_read_timeout(60, 0);
    }

    bool wait_up() {
        for (int i = 0; i < 100; ++i) {
            auto r = http_->Get("/status");
            if (r && r->status == 200) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // start: a new session of the program at `binary` with `args`; the error text or empty.
    std::string start(const std::string& binary, const json& args) {
        json caps = {
            {"capabilities",
             {{"alwaysMatch", {{"webkitgtk:browserOptions", {{"binary", binary}, {"args", args}}}}}}}};
        auto r = http_->Post("/session", caps.dump(), "application/json");
        if (!r) return "no answer to new session";
        if (r->status != 200) return r->body;
        session_ = json::parse(r->body)["value"]["sessionId"];
        lost_.clear();
        return {};
    }
    // attach: a new session on the browser the driver was started to connect to (--target);
    // the error text or empty.
    std::string attach() {
        auto r = http_->Post("/session", R"({"capabilities":{"alwaysMatch":{}}})", "application/json");
        if (!r) return "no answer to new session";
        if (r->status != 200) return r->body;
        session_ = json::parse(r->body)["value"]["sessionId"];
        lost_.clear();
        return {};
    }
    void stop() {
        if (!session_.empty()) http_->Delete("/session/" + session_);
        session_.clear();
    }

    json execute(const std::string& script, const json& args = json::array()) {
        return call("/execute/sync", {{"script", script}, {"args", args}});
    }
    json execute_async(const std::string& script) {
        return call("/execute/async", {{"script", script}, {"args", json::array()}});
    }
    // wait_for: polls a script until it answers true, in bounded steps.
    bool wait_for(const std::string& script, int steps = 200) {
        for (int i = 0; i < steps; ++i) {
            if (execute(script) == true) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // find: the first element matching the XPath, or none.
    std::optional<std::string> find(const std::string& xpath) {
        auto v = call("/element", {{"using", "xpath"}, {"value", xpath}});
        if (!v.is_object() || !v.contains(element_key)) return std::nullopt;
        return v[element_key].get<std::string>();
    }
    bool wait_find(const std::string& xpath, int steps = 200) {
        for (int i = 0; i < steps; ++i) {
            if (find(xpath)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // type and click go through the page's own script: Debian's WebKitWebDriver comes from
    // the GTK 3 build, which answers "unsupported operation" to every keyboard and mouse
    // action on a GTK 4 window. The events are the ones the page listens to.
    json type(const std::string& element, const std::string& text) {
        return execute(
            "const [el, text] = arguments; el.focus();"
            "for (const ch of text) {"
            "  el.value += ch;"
            "  el.dispatchEvent(new InputEvent('input', {bubbles: true, data: ch, inputType: 'insertText'}));"
            "}"
            "el.dispatchEvent(new Event('change', {bubbles: true})); return true;",
            json::array({element_ref(element), text}));
    }
    json click(const std::string& element) {
        return execute(
            "const el = arguments[0]; el.scrollIntoView({block: 'center'}); el.click(); return true;",
            json::array({element_ref(element)}));
    }
    // refresh: the document reloaded by the driver, which answers once the new one loaded.
    bool refresh() { return call("/refresh", json::object()).is_null(); }
    // close_window: closes the session's window, as the user closing it would.
    bool close_window() {
        auto r = http_->Delete("/session/" + session_ + "/window");
        return r && r->status == 200;
    }
    // accept_alert: presses OK on the page's open alert or confirm; false when none is open.
    bool accept_alert() {
        auto r = http_->Post("/session/" + session_ + "/alert/accept", "{}", "application/json");
        return r && r->status == 200;
    }
    // screenshot: the window's PNG bytes.
    std::string screenshot();
    // lost: why the session ended, as the driver first said it; empty while it lives.
    const std::string& lost() const { return lost_; }

private:
    static constexpr const char* element_key = "element-6066-11e4-a52e-4f735466cecf";

    static json element_ref(const std::string& element) { return json{{element_key, element}}; }

    json call(const std::string& tail, const json& body) {
        auto r = http_->Post("/session/" + session_ + tail, body.dump(), "application/json");
        if (!r) return json{{"error", "no answer"}};
        json value = json::parse(r->body)["value"];
        // Only the first answer after the session ended says why ("session deleted because of
        // page crash or hang."); later ones say no more than "invalid session id".
        if (lost_.empty() && value.is_object() && value.value("error", "") == "invalid session id")
            lost_ = value.value("message", "") + " (after " + tail + ")";
        return value;
    }
    std::string lost_;

    std::unique_ptr<httplib::Client> http_;
    std::string session_;
};

inline std::string base64_decode_png(const std::string& in) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : in) {
        auto v = alphabet.find(c);
        if (v == std::string::npos) continue;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

inline std::string WebDriver::screenshot() {
    auto r = http_->Get("/session/" + session_ + "/screenshot");
    if (!r) return {};
    return base64_decode_png(json::parse(r->body)["value"].get<std::string>());
}

}  // namespace desktop_test
