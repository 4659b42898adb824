// deskhost::compat: platform differences of GTK 4 fenced in one place.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <gtk/gtk.h>
#include <tl/expected.hpp>

namespace deskhost::compat {

// set_window_icon_png: GTK 4 only names icons from a theme; a window's own pixels can be
// given only on X11 (_NET_WM_ICON). Elsewhere this answers an error the caller logs.
// Remove once GTK offers per-window icon pixels again.
[[nodiscard]] tl::expected<void, std::string> set_window_icon_png(GtkWindow* window,
                                                                  std::span<const std::uint8_t> png);

}  // namespace deskhost::compat
