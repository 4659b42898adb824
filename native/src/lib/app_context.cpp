// quillmark_lib::build_app_context and the grant of window "main".
#include "lib/app_context.hpp"
#include "deskhost/app_handle.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

// Defined here, in the library without GTK, so fakes of the handle link in tests.
deskhost::AppHandle::~AppHandle() = default;

namespace quillmark_lib {
namespace {

// The plug-in commands the grant resolves to: the core default sets and the opener's.
struct PluginCommands {
    std::string_view plugin;
    std::vector<std::string_view> commands;
};

const std::vector<PluginCommands>& granted_plugin_commands() {
    static const std::vector<PluginCommands> table{
        {"app",
         {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
          "supports_multiple_windows", "deskhost_version", "version"}},
        {"event", {"emit", "emit_to", "listen", "unlisten"}},
        {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
        {"menu",
         {"append",
          "create_default",
          "get",
          "insert",
          "is_checked",
          "is_enabled",
          "items",
          "new",
          "popup",
          "prepend",
          "remove",
          "remove_at",
          "set_accelerator",
          "set_as_app_menu",
          "set_as_help_menu_for_nsapp",
          "set_as_window_menu",
          "set_as_windows_menu_for_nsapp",
          "set_checked",
          "set_enabled",
          "set_icon",
          "set_text",
          "text"}},
        {"path",
         {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
          "resolve_directory"}},
        {"resources", {"close"}},
        {"tray",
         {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
          "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
          "set_visible"}},
        {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
        {"window", {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
                    "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
                    "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
                    "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
                    "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
                    "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
                    "scale_factor",       "scene_identifier",   "theme",           "title"}},
        {"opener", {"open_url", "reveal_item_in_dir"}},
    };
    return table;
}

SemVer parse_semver(std::string_view text) {
    SemVer v;
    unsigned* parts[] = {&v.major, &v.minor, &v.patch};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(p, end, *parts[i]);
        if (ec != std::errc() || (i < 2 && (next == end || *next != '.')) || (i == 2 && next != end)) {
            // A fixed text that does not parse is a broken build, not a run-time condition.
            std::fprintf(stderr, "invalid built-in version '%.*s'\n", static_cast<int>(text.size()),
                         text.data());
            std::abort();
        }
        p = next + 1;
    }
    return v;
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool Grant::allows(std::string_view window_label, bool local_origin, std::string_view command) const {
    if (local_origin_only && !local_origin) return false;
    if (!glob_match(window_pattern, window_label)) return false;
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

bool Grant::opener_allows_url(std::string_view url) const {
    return std::any_of(opener_url_scope.begin(), opener_url_scope.end(),
                       [&](const std::string& pattern) { return glob_match(pattern, url); });
}

AppContext build_app_context(std::shared_ptr<const deskhost::AssetTable> assets,
                             std::span<const std::uint8_t> window_icon_png) {
    AppContext ctx;
    ctx.identity = {std::string(product_name), std::string(app_version), std::string(app_identifier)};

    WindowConfig main;
    main.label = "main";
    main.url = "index.html";
    main.title = std::string(product_name);
    main.width = 1400;
    main.height = 1000;
    main.center = true;
    ctx.windows.push_back(std::move(main));

    ctx.dev.dev_url = "http://localhost:1420";
    ctx.dev.frontend_dist = "../dist";
    ctx.dev.bundle_icons = {"icons/app-icon.png", "icons/icon.ico",       "icons/32x32.png",
                            "icons/128x128.png",  "icons/128x128@2x.png", "icons/icon.icns"};

    ctx.package.name = std::string(product_name);
    ctx.package.version = parse_semver(app_version);
    ctx.package.authors = "you";
    ctx.package.description = "A Deskhost App";
    ctx.package.package_name = "quillmark";

    ctx.assets = std::move(assets);
    ctx.default_window_icon_png = window_icon_png;

    ctx.grant.window_pattern = "main";
    ctx.grant.local_origin_only = true;
    for (const auto& group : granted_plugin_commands()) {
        for (auto command : group.commands) {
            ctx.grant.commands.push_back("plugin:" + std::string(group.plugin) + "|" + std::string(command));
        }
    }
    ctx.grant.opener_url_scope = {"mailto:*", "tel:*", "http://*", "https://*"};
    return ctx;
}

}  // namespace quillmark_lib
