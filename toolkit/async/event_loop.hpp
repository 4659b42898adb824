// event_loop: the one interface through which the front end waits. The browser backend
// schedules on the page's script thread; ManualLoop (manual_loop.hpp) runs a fake clock
// so services are tested natively and deterministically.
// Invariant: `post` and timers never run their function inline; jobs posted in one turn
// run in the order posted.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

#include "toolkit/fn.hpp"

namespace toolkit::async {

using TimerId = std::uint64_t;

class EventLoop {
public:
    virtual ~EventLoop() = default;
    // post: runs `fn` soon, after the current job.
    virtual void post(toolkit::Fn<void()> fn) = 0;
    // set_timer: runs `fn` once, `delay` from now; answers an id for cancel_timer.
    virtual TimerId set_timer(std::chrono::milliseconds delay, toolkit::Fn<void()> fn) = 0;
    // cancel_timer: the timer's function will not run; unknown or spent ids are ignored.
    virtual void cancel_timer(TimerId id) = 0;
    // now_ms: a monotonic clock in milliseconds.
    virtual std::int64_t now_ms() const = 0;
    // request_frame: runs `fn` once, just before the page's next paint, with every other
    // request of that frame (where nothing paints, as a posted job).
    virtual void request_frame(toolkit::Fn<void()> fn) { post(std::move(fn)); }
};

// event_loop: the loop in use; the platform's default until set_event_loop replaces it.
EventLoop& event_loop();
void set_event_loop(std::shared_ptr<EventLoop> loop);

// make_default_event_loop: the browser's loop in WebAssembly, a ManualLoop natively.
std::shared_ptr<EventLoop> make_default_event_loop();

}  // namespace toolkit::async
