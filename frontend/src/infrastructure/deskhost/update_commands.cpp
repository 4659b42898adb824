/*
 * Sends each step of an update to the native host as one named command and hands the resulting
 * task straight back. No failure is handled and no default is put in here, so that falls to the
 * caller. Nothing here enforces the order check, download, install either; the caller keeps it.
 */
#include "infrastructure/deskhost/update_commands.hpp"

namespace quillmark_ui::infrastructure::deskhost::update_commands {

Task<Result<std::string>> get_app_version(commands::HostPtr host) {
    return commands::invoke_no_args<std::string>(std::move(host), "get_app_version");
}

Task<Result<bool>> can_install_update_in_app(commands::HostPtr host) {
    return commands::invoke_no_args<bool>(std::move(host), "can_install_update_in_app");
}

Task<Result<std::string>> detect_update_platform(commands::HostPtr host) {
    return commands::invoke_no_args<std::string>(std::move(host), "detect_update_platform");
}

Task<Result<std::optional<UpdateInfo>>> check_update(commands::HostPtr host, commands::CheckUpdateArgs args) {
    return commands::invoke<std::optional<UpdateInfo>>(std::move(host), "check_update", args);
}

Task<Result<std::string>> download_update(commands::HostPtr host, commands::DownloadUpdateArgs args) {
    return commands::invoke<std::string>(std::move(host), "download_update", args);
}

Task<Result<void>> install_update(commands::HostPtr host, commands::InstallUpdateArgs args) {
    // The unit form carries no value back: the caller learns only whether the command succeeded.
    return commands::invoke_unit(std::move(host), "install_update", args);
}

}  // namespace quillmark_ui::infrastructure::deskhost::update_commands
