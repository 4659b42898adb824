// default_loop_native: natively, the default loop is a ManualLoop (tests install their own).
#include "toolkit/async/manual_loop.hpp"

namespace toolkit::async {
std::shared_ptr<EventLoop> make_default_event_loop() {
    return std::make_shared<ManualLoop>();
}
}  // namespace toolkit::async
