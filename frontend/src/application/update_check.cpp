/*
 * Connects the update gate to the running page: each request for the installed version, the
 * platform, an offer, a download or an installation goes to the matching deskhost command through
 * one host handle. The server's address and the key come from the page configuration at every
 * call, so nothing is remembered between calls. The browser-storage migrations run here too, and
 * their result is dropped.
 */
#include "application/update_check.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/storage_migration.hpp"
#include "config/config.hpp"

namespace quillmark_ui::application::update_check {

namespace uc = infrastructure::deskhost::update_commands;
namespace commands = infrastructure::deskhost::commands;

namespace {

class LiveUpdateCheck final : public UpdateCheck {
public:
    explicit LiveUpdateCheck(commands::HostPtr host) : host_(std::move(host)) {}

    // A failed migration runs again at the next start; the gate goes on.
    void migrate() override { (void)storage_migration::run_storage_migrations(); }
    std::string base_url() override { return config::bff_base_url(); }
    std::string api_key() override { return config::app_version_api_key(); }
    Answer<std::string> app_version() override { return uc::get_app_version(host_); }
    Answer<bool> can_install_in_app() override { return uc::can_install_update_in_app(host_); }
    Answer<std::string> detect_platform() override { return uc::detect_update_platform(host_); }
    Answer<std::optional<UpdateInfo>> check_update(CheckUpdateArgs args) override {
        return uc::check_update(host_, std::move(args));
    }
    Answer<std::string> download_update(DownloadUpdateArgs args) override {
        return uc::download_update(host_, std::move(args));
    }
    Answer<void> install_update(InstallUpdateArgs args) override {
        return uc::install_update(host_, std::move(args));
    }

private:
    // Every bridge command is called with this one handle, taken when the object is built.
    commands::HostPtr host_;
};

}  // namespace

// The environment is not consulted; each call builds a new object around the page's host.
std::shared_ptr<UpdateCheck> live_update_check(const app_env::AppEnv&) {
    return std::make_shared<LiveUpdateCheck>(commands::page_host());
}

}  // namespace quillmark_ui::application::update_check
