// update_commands: the native commands the update gate sends: the installed version, the
// platform, whether this installation installs updates itself, the version check, the
// installer's download and its start. Their defaults for a failed question are the gate's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "core/error.hpp"
#include "core/record.hpp"
#include "infrastructure/deskhost/commands.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::infrastructure::deskhost::update_commands {

using core::Result;

// UpdateInfo: the offer `check_update` answers (all nine keys present).
struct UpdateInfo {
    std::string id;
    std::string version;
    std::string file_name;
    std::int64_t file_size = 0;
    std::optional<std::string> sha256;
    std::optional<std::string> release_notes;
    std::optional<std::string> min_required_version;
    bool force_update = false;
    std::optional<std::int32_t> local_data_version;

    static constexpr auto fields() {
        using namespace core::record;
        using U = UpdateInfo;
        return std::tuple{required("id", &U::id),
                          required("version", &U::version),
                          required("fileName", &U::file_name),
                          required("fileSize", &U::file_size),
                          optional("sha256", &U::sha256),
                          optional("releaseNotes", &U::release_notes),
                          optional("minRequiredVersion", &U::min_required_version),
                          required("forceUpdate", &U::force_update),
                          optional("localDataVersion", &U::local_data_version)};
    }
    friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

Task<Result<std::string>> get_app_version(commands::HostPtr host);
Task<Result<bool>> can_install_update_in_app(commands::HostPtr host);
Task<Result<std::string>> detect_update_platform(commands::HostPtr host);
// check_update: an offer when an update is due, none when not.
Task<Result<std::optional<UpdateInfo>>> check_update(commands::HostPtr host, commands::CheckUpdateArgs args);
// download_update: the path of the verified installer.
Task<Result<std::string>> download_update(commands::HostPtr host, commands::DownloadUpdateArgs args);
Task<Result<void>> install_update(commands::HostPtr host, commands::InstallUpdateArgs args);

}  // namespace quillmark_ui::infrastructure::deskhost::update_commands
