// deskhost::compat: the X11 window-icon path and the web process's engine settings.
#include "deskhost/gtk_compat.hpp"

#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>

namespace deskhost::compat {

HostResult<void> set_window_icon_png(GtkWindow* window, std::span<const std::uint8_t> png) {
    GBytes* bytes = g_bytes_new(png.data(), png.size());
    GError* error = nullptr;
    GdkTexture* texture = gdk_texture_new_from_bytes(bytes, &error);
    // The texture holds its own reference to whatever it needs, so ours is dropped before the
    // check and both outcomes release it.
    g_bytes_unref(bytes);
    if (!texture) {
        // Copied into a string because the message is freed together with the error.
        std::string message = error ? error->message : "cannot decode the icon";
        if (error) g_error_free(error);
        return tl::unexpected(message);
    }
    const int width = gdk_texture_get_width(texture);
    const int height = gdk_texture_get_height(texture);
    // GDK downloads premultiplied ARGB as native-endian 32-bit words, so alpha is the top byte;
    // rows are packed, width * 4 bytes each.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    gdk_texture_download(texture, reinterpret_cast<guchar*>(pixels.data()), static_cast<gsize>(width) * 4);
    g_object_unref(texture);

    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
    // The surface is null until the window is realized, so a call before that fails here too.
    if (!surface || !GDK_IS_X11_SURFACE(surface))
        return tl::unexpected(std::string("this display does not take window icons"));

    // _NET_WM_ICON: width, height, then non-premultiplied ARGB, one per long.
    std::vector<unsigned long> data;
    data.reserve(pixels.size() + 2);
    data.push_back(static_cast<unsigned long>(width));
    data.push_back(static_cast<unsigned long>(height));
    for (std::uint32_t p : pixels) {
        const std::uint32_t a = p >> 24;
        auto channel = [&](int shift) {
            std::uint32_t c = (p >> shift) & 0xFF;
            // Undoes the premultiplication, rounding to nearest: a = 128, c = 64 gives (16320 +
            // 64) / 128 = 128. Zero alpha would divide by zero.
            return a == 0 ? 0u : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
        };
        data.push_back((a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0));
    }
    Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
    Window xid = gdk_x11_surface_get_xid(surface);
    // Format 32 makes Xlib read an array of longs, even where a long has 64 bits; the count is in
    // elements, 6 for a 2x2 icon.
    XChangeProperty(display, xid, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
    XFlush(display);
    return {};
}

void tune_web_process() {
    // Each variable is checked separately, so setting one outside leaves the other's default in
    // force.
    g_setenv("JSC_thresholdForBBQOptimizeAfterWarmUp", "10", FALSE);
    g_setenv("JSC_thresholdForBBQOptimizeSoon", "5", FALSE);
}

}  // namespace deskhost::compat
