// deskhost::AppHandle: what the back end may ask of the running desktop application.
// The window side implements it over GTK; tools and tests supply headless ones.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace deskhost {

class AppHandle {
public:
    virtual ~AppHandle() = default;
    virtual tl::expected<void, std::string> set_window_icon(std::string_view label,
                                                            std::span<const std::uint8_t> png_bytes) = 0;
    virtual void exit(int code) = 0;
    virtual void post_to_main(std::function<void()> fn) = 0;
};

}  // namespace deskhost
