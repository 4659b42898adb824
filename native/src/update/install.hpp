// update::install: install_update, the start of a downloaded installer, after which the
// program ends so that the installer can replace it.
//
// Only an installer that download_update stored in this run is started, and only when its
// contents still have the digest they had when stored. The start is a plain process start of
// the file with the argument "/S" in a session of its own, not waited for; there is no
// elevated second start on this platform.
#pragma once

#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "update/update_result.hpp"

#include "deskhost/app_handle.hpp"
#include "update/updater_env.hpp"

namespace quillmark_lib::update {

// launch_installer: starts the file with "/S" and asks the application to exit with 0, or
// answers the system's reason the start failed.
[[nodiscard]] UpdateResult<void> launch_installer(const std::string& path, deskhost::AppHandle& app);

// install_update: nothing once the installer runs and the exit is requested, else the failure text.
[[nodiscard]] UpdateResult<void> install_update(const UpdaterEnv& env, deskhost::AppHandle& app,
                                                std::string_view file_path);

}  // namespace quillmark_lib::update
