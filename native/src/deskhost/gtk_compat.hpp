// deskhost::compat: platform differences of GTK 4 and WebKitGTK fenced in one place.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <gtk/gtk.h>
#include <tl/expected.hpp>

#include "deskhost/host_result.hpp"

namespace deskhost::compat {

// set_window_icon_png: GTK 4 only names icons from a theme; a window's own pixels can be
// given only on X11 (_NET_WM_ICON). Elsewhere this answers an error the caller logs.
// Remove once GTK offers per-window icon pixels again.
[[nodiscard]] HostResult<void> set_window_icon_png(GtkWindow* window, std::span<const std::uint8_t> png);

// tune_web_process: WebKit's script engine interprets a WebAssembly function until its call
// counter reaches 150, so what a cashier's action runs once (a scan's cart line, a dialog) is
// interpreted for many of those actions, at three to four times the compiled cost; here a
// function is compiled after a few calls. The web process reads these settings from the
// environment it inherits, so this runs before any web view and before other threads start;
// a value the user set is kept. Remove once WebKit lets an embedder set its tier-up thresholds.
void tune_web_process();

}  // namespace deskhost::compat
