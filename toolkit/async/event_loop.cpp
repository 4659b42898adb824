// event_loop: holds the loop in use.
#include "toolkit/async/event_loop.hpp"

namespace toolkit::async {

namespace {
std::shared_ptr<EventLoop>& slot() {
    static std::shared_ptr<EventLoop> loop;
    return loop;
}
}  // namespace

EventLoop& event_loop() {
    auto& loop = slot();
    if (!loop) loop = make_default_event_loop();
    return *loop;
}

void set_event_loop(std::shared_ptr<EventLoop> loop) {
    slot() = std::move(loop);
}

}  // namespace toolkit::async
