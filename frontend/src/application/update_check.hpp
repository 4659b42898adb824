// update_check: what the update gate asks of the desktop program and the deployment: the
// browser-storage migrations, the installed version, whether it can install, the platform,
// the server's offer, and downloading and starting the installer. The server's address and
// the key are read afresh at every check and every download.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/error.hpp"
#include "infrastructure/deskhost/commands.hpp"
#include "infrastructure/deskhost/update_commands.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::update_check {

using infrastructure::deskhost::commands::CheckUpdateArgs;
using infrastructure::deskhost::commands::DownloadUpdateArgs;
using infrastructure::deskhost::commands::InstallUpdateArgs;
using infrastructure::deskhost::update_commands::UpdateInfo;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

class UpdateCheck {
public:
    virtual ~UpdateCheck() = default;
    // migrate: the browser-storage migrations; their failure does not stop the gate.
    virtual void migrate() = 0;
    virtual std::string base_url() = 0;
    virtual std::string api_key() = 0;
    virtual Answer<std::string> app_version() = 0;
    virtual Answer<bool> can_install_in_app() = 0;
    virtual Answer<std::string> detect_platform() = 0;
    // check_update: the offer the program must install; none when it is up to date.
    virtual Answer<std::optional<UpdateInfo>> check_update(CheckUpdateArgs args) = 0;
    // download_update: the downloaded installer's path.
    virtual Answer<std::string> download_update(DownloadUpdateArgs args) = 0;
    virtual Answer<void> install_update(InstallUpdateArgs args) = 0;
};

// live_update_check: the page's bridge and deployment settings.
std::shared_ptr<UpdateCheck> live_update_check(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::update_check
