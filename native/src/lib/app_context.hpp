// quillmark_lib::AppContext: the built-in description of the program that the desktop
// shell needs before it creates anything: identity, the one window, the page's security
// settings, the package information and the grant of window "main".
//
// Every value is fixed at build time; nothing outside the program can change it. The
// context is built once at start-up and read-only afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/version.hpp"

namespace deskhost {
class AssetTable;
}

namespace quillmark_lib {

inline constexpr std::string_view app_identifier = "app.velmora.pos";
inline constexpr std::string_view product_name = "Velmora POS";
// The version is lib/version.hpp's app_version, the one text that get_app_version and
// the database start-up use too.

struct AppIdentity {
    std::string product_name;
    std::string version;
    std::string identifier;  // names the per-user data directory
};

// WindowConfig: the window record; unset optionals leave the platform's default.
struct WindowConfig {
    std::string label;
    bool create = true;
    std::string url;  // a path into the asset table, never an outside address
    std::string title;
    double width = 800;
    double height = 600;
    bool center = false;
    std::optional<double> x, y;
    std::optional<double> min_width, min_height, max_width, max_height;
    bool resizable = true, maximizable = true, minimizable = true, closable = true;
    bool fullscreen = false, maximized = false;
    bool focus = true, focusable = true, visible = true;
    bool decorations = true, shadow = true, transparent = false;
    bool always_on_top = false, always_on_bottom = false, visible_on_all_workspaces = false;
    bool content_protected = false, skip_taskbar = false;
    bool drag_drop_enabled = true;
    bool incognito = false;  // storage persists between runs
    bool use_https_scheme = false;
    bool zoom_hotkeys_enabled = false;
    bool browser_extensions_enabled = false;
    bool javascript_disabled = false;
    bool allow_link_preview = true, general_autofill_enabled = true;
    std::optional<bool> devtools;
    std::optional<std::string> user_agent, data_directory;
};

struct SemVer {
    unsigned major = 0, minor = 0, patch = 0;
};

struct PackageInfo {
    std::string name;
    SemVer version;
    std::string authors;
    std::string description;
    std::string package_name;
};

struct DevSettings {
    std::string dev_url;        // loopback development server, never used by a release build
    std::string frontend_dist;  // relative to the configuration's folder
    std::vector<std::string> bundle_icons;
};

struct SecuritySettings {
    std::optional<std::string> csp;  // none: the shell adds no policy and rewrites no page
    bool global_script_interface = true;
};

// Grant: which plug-in commands the pages of a window may call, and which URLs the
// opener may open. Commands are named as on the script bridge ("plugin:window|title").
struct Grant {
    std::string window_pattern;
    bool local_origin_only = true;
    std::vector<std::string> commands;
    std::vector<std::string> opener_url_scope;  // glob patterns with '*'

    [[nodiscard]] bool allows(std::string_view window_label, bool local_origin,
                              std::string_view command) const;
    [[nodiscard]] bool opener_allows_url(std::string_view url) const;
};

struct AppContext {
    AppIdentity identity;
    std::vector<WindowConfig> windows;
    DevSettings dev;
    SecuritySettings security;
    PackageInfo package;
    std::shared_ptr<const deskhost::AssetTable> assets;
    std::span<const std::uint8_t> default_window_icon_png;  // 32 x 32 RGBA
    Grant grant;
    bool opener_link_script = true;  // the opener's click script runs in every page
};

// build_app_context: the context around the embedded assets and window icon.
[[nodiscard]] AppContext build_app_context(std::shared_ptr<const deskhost::AssetTable> assets,
                                           std::span<const std::uint8_t> window_icon_png);

// glob_match: '*' matches any run of characters, everything else itself.
[[nodiscard]] bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace quillmark_lib
