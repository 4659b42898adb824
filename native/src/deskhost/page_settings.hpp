// deskhost::page_settings: the deployment settings a till sets at run time (the shop's
// address, the update key, the token mode), over the values the build wrote into the page
// shell. GLib key files: a system-wide file, then the user's, whose keys win.
//
//   [Velmora POS]
//   base_url=https://tienda.example
//   update_key=...
//   token_auth=true
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace deskhost {

struct PageSettings {
    std::optional<std::string> base_url;
    std::optional<std::string> update_key;
    std::optional<bool> token_auth;
};

inline constexpr const char* settings_group = "Velmora POS";
inline constexpr const char* settings_file_name = "velmora-pos.conf";
inline constexpr const char* system_settings_dir = "/etc/velmora-pos";

// settings_files: the system's file, then the user's ($XDG_CONFIG_HOME/<identifier>/).
std::vector<std::filesystem::path> settings_files(const std::string& identifier);

// read_settings: the files in order, a later file's keys over an earlier one's; a missing
// file or key leaves the value as it was. A file that cannot be read or parsed, or a key of
// the wrong kind, adds a line to `problems` and changes nothing.
PageSettings read_settings(const std::vector<std::filesystem::path>& files,
                           std::vector<std::string>& problems);

// settings_script: a script, run before the page shell's own, that fixes each set value's
// page global so that the shell's build-time value gives way to it; empty when none is set.
std::string settings_script(const PageSettings& settings);

}  // namespace deskhost
