// commands::update_commands: the updater commands as the dispatcher starts them: arguments
// first, then the updater (update/) over the program's one updater environment.
#include "commands/commands.hpp"
#include "update/check.hpp"
#include "update/download.hpp"
#include "update/install.hpp"

namespace quillmark_lib::commands {

CommandResult check_update(const CommandEnv& /*env*/, const ArgsObject& args) {
    auto bff_url = read_text(args, "bffUrl");
    if (!bff_url) return tl::make_unexpected(bff_url.error());
    auto api_key = read_text(args, "apiKey");
    if (!api_key) return tl::make_unexpected(api_key.error());
    auto platform = read_text(args, "platform");
    if (!platform) return tl::make_unexpected(platform.error());
    auto offer = update::check_update(update::process_env(), *bff_url, *api_key, *platform);
    if (!offer) return tl::make_unexpected(offer.error());
    return *offer ? (*offer)->to_json() : null_json();
}

CommandResult download_update(const CommandEnv& /*env*/, const ArgsObject& args) {
    auto bff_url = read_text(args, "bffUrl");
    if (!bff_url) return tl::make_unexpected(bff_url.error());
    auto api_key = read_text(args, "apiKey");
    if (!api_key) return tl::make_unexpected(api_key.error());
    auto version_id = read_text(args, "versionId");
    if (!version_id) return tl::make_unexpected(version_id.error());
    auto file_name = read_text(args, "fileName");
    if (!file_name) return tl::make_unexpected(file_name.error());
    auto expected_sha256 = read_opt_text(args, "expectedSha256");
    if (!expected_sha256) return tl::make_unexpected(expected_sha256.error());
    auto path = update::download_update(update::process_env(), *bff_url, *api_key, *version_id, *file_name,
                                        *expected_sha256);
    if (!path) return tl::make_unexpected(path.error());
    std::string answer;
    common::json::write_string(answer, *path);
    return answer;
}

CommandResult install_update(const CommandEnv& env, const ArgsObject& args) {
    auto file_path = read_text(args, "filePath");
    if (!file_path) return tl::make_unexpected(file_path.error());
    auto started = update::install_update(update::process_env(), env.app, *file_path);
    if (!started) return tl::make_unexpected(started.error());
    return null_json();
}

}  // namespace quillmark_lib::commands
