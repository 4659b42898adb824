// commands::update_commands: the updater commands as the dispatcher starts them.
//
// Bodies not written yet read their arguments (so argument errors are exact already) and
// answer that they are not available yet.
#include "commands/commands.hpp"

namespace quillmark_lib::commands {

CommandResult check_update(const CommandEnv& /*env*/, const ArgsObject& args) {
    auto bff_url = read_text(args, "bffUrl");
    if (!bff_url) return tl::make_unexpected(bff_url.error());
    auto api_key = read_text(args, "apiKey");
    if (!api_key) return tl::make_unexpected(api_key.error());
    auto platform = read_text(args, "platform");
    if (!platform) return tl::make_unexpected(platform.error());
    return not_available_yet("check_update");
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
    return not_available_yet("download_update");
}

CommandResult install_update(const CommandEnv& /*env*/, const ArgsObject& args) {
    auto file_path = read_text(args, "filePath");
    if (!file_path) return tl::make_unexpected(file_path.error());
    return not_available_yet("install_update");
}

}  // namespace quillmark_lib::commands
