// browser_loop_web: the event loop of the page's script thread. Posted jobs run as
// microtasks, timers through setTimeout; JS calls back into C++ by a numeric id through
// one exported dispatcher, because this Emscripten cannot wrap a C++ lambda as a JS function.
// The EM_JS bodies below are JavaScript, which clang-format mangles.
// clang-format off
#include <emscripten.h>
#include <emscripten/bind.h>

#include <unordered_map>

#include "toolkit/async/event_loop.hpp"
#include "toolkit/fn.hpp"

EM_JS(void, toolkit_loop_post_js, (double id), {
    queueMicrotask(function() { Module['toolkit_loop_fire'](id); });
});
EM_JS(double, toolkit_loop_timer_js, (double id, double ms), {
    return setTimeout(function() { Module['toolkit_loop_fire'](id); }, ms);
});
EM_JS(void, toolkit_loop_clear_js, (double handle), { clearTimeout(handle); });
EM_JS(void, toolkit_loop_frame_js, (double id), {
    requestAnimationFrame(function() { Module['toolkit_loop_fire'](id); });
});

namespace toolkit::async {

namespace {

class BrowserLoop : public EventLoop {
public:
    void post(toolkit::Fn<void()> fn) override {
        double id = static_cast<double>(next_++);
        jobs_.emplace(id, Job{std::move(fn), 0});
        toolkit_loop_post_js(id);
    }
    TimerId set_timer(std::chrono::milliseconds delay, toolkit::Fn<void()> fn) override {
        TimerId id = next_++;
        double handle = toolkit_loop_timer_js(static_cast<double>(id), static_cast<double>(delay.count()));
        jobs_.emplace(static_cast<double>(id), Job{std::move(fn), handle});
        return id;
    }
    void cancel_timer(TimerId id) override {
        auto it = jobs_.find(static_cast<double>(id));
        if (it == jobs_.end()) return;
        toolkit_loop_clear_js(it->second.js_handle);
        jobs_.erase(it);
    }
    std::int64_t now_ms() const override { return static_cast<std::int64_t>(emscripten_get_now()); }
    void request_frame(toolkit::Fn<void()> fn) override {
        double id = static_cast<double>(next_++);
        jobs_.emplace(id, Job{std::move(fn), 0});
        toolkit_loop_frame_js(id);
    }

    void fire(double id) {
        auto it = jobs_.find(id);
        if (it == jobs_.end()) return;
        auto fn = std::move(it->second.fn);
        jobs_.erase(it);
        fn();
    }

private:
    struct Job {
        toolkit::Fn<void()> fn;
        double js_handle;
    };
    TimerId next_ = 1;
    std::unordered_map<double, Job> jobs_;
};

std::shared_ptr<BrowserLoop>& browser_loop() {
    static auto loop = std::make_shared<BrowserLoop>();
    return loop;
}

void toolkit_loop_fire(double id) { browser_loop()->fire(id); }

}  // namespace

std::shared_ptr<EventLoop> make_default_event_loop() { return browser_loop(); }

}  // namespace toolkit::async

EMSCRIPTEN_BINDINGS(toolkit_loop) {
    emscripten::function("toolkit_loop_fire", &toolkit::async::toolkit_loop_fire);
}
// clang-format on
