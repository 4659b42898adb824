// deskhost::page_settings: GKeyFile over each file, and the script that fixes the globals.
#include "deskhost/page_settings.hpp"

#include <glib.h>

#include "common/json/json.hpp"

namespace deskhost {

std::vector<std::filesystem::path> settings_files(const std::string& identifier) {
    return {std::filesystem::path(system_settings_dir) / settings_file_name,
            std::filesystem::path(g_get_user_config_dir()) / identifier / settings_file_name};
}

PageSettings read_settings(const std::vector<std::filesystem::path>& files,
                           std::vector<std::string>& problems) {
    PageSettings out;
    for (const auto& file : files) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        GKeyFile* keys = g_key_file_new();
        GError* error = nullptr;
        if (!g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, &error)) {
            problems.push_back(file.string() + ": " + (error ? error->message : "no se pudo leer"));
            g_clear_error(&error);
            g_key_file_free(keys);
            continue;
        }
        auto text = [&](const char* key, std::optional<std::string>& into) {
            if (!g_key_file_has_key(keys, settings_group, key, nullptr)) return;
            gchar* value = g_key_file_get_string(keys, settings_group, key, nullptr);
            if (value) into = value;
            g_free(value);
        };
        text("base_url", out.base_url);
        text("update_key", out.update_key);
        if (g_key_file_has_key(keys, settings_group, "token_auth", nullptr)) {
            const gboolean on = g_key_file_get_boolean(keys, settings_group, "token_auth", &error);
            if (error) {
                problems.push_back(file.string() + ": token_auth: " + error->message);
                g_clear_error(&error);
            } else {
                out.token_auth = on == TRUE;
            }
        }
        g_key_file_free(keys);
    }
    return out;
}

std::string settings_script(const PageSettings& settings) {
    std::string script;
    auto fix = [&](const char* global, const std::string& json_value) {
        script += "Object.defineProperty(window, ";
        common::json::write_string(script, global);
        script += ", {value: " + json_value + ", writable: false, configurable: false});\n";
    };
    auto text = [](const std::string& value) {
        std::string out;
        common::json::write_string(out, value);
        return out;
    };
    if (settings.base_url) fix("__POS_BFF_BASE__", text(*settings.base_url));
    if (settings.update_key) fix("__POS_API_KEY__", text(*settings.update_key));
    if (settings.token_auth) fix("__POS_USE_TOKEN_AUTH__", *settings.token_auth ? "true" : "false");
    return script;
}

}  // namespace deskhost
