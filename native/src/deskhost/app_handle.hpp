// deskhost::AppHandle: what the program's own code may ask of the running desktop shell.
// Plain C++ so that the dispatcher and its tests never see GTK; the platform layer
// implements it. exit and post_to_main may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "deskhost/host_result.hpp"

namespace deskhost {

class AppHandle {
public:
    virtual ~AppHandle();
    // set_window_icon: decodes png_bytes and makes it the icon of the window with this label.
    virtual HostResult<void> set_window_icon(std::string_view label,
                                             std::span<const std::uint8_t> png_bytes) = 0;
    // exit: ends the event loop; the process then exits with code. Thread-safe.
    virtual void exit(int code) = 0;
    // post_to_main: runs fn on the main thread, in order of posting. Thread-safe.
    virtual void post_to_main(std::function<void()> fn) = 0;
};

}  // namespace deskhost
