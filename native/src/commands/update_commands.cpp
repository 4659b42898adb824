// commands::update_commands: the updater commands as the dispatcher starts them: arguments
// first, then the updater (update/) over the program's one updater environment.
#include "commands/commands.hpp"
#include "update/check.hpp"
#include "update/download.hpp"
#include "update/install.hpp"

namespace quillmark_lib::commands {

CommandResult check_update(const CommandEnv& /*env*/, const ArgsObject& args) {
    auto bff_url = QM_TRY(read_text(args, "bffUrl"));
    auto api_key = QM_TRY(read_text(args, "apiKey"));
    auto platform = QM_TRY(read_text(args, "platform"));
    auto offer = QM_TRY(update::check_update(update::process_env(), bff_url, api_key, platform));
    return offer ? offer->to_json() : null_json();
}

CommandResult download_update(const CommandEnv& /*env*/, const ArgsObject& args) {
    auto bff_url = QM_TRY(read_text(args, "bffUrl"));
    auto api_key = QM_TRY(read_text(args, "apiKey"));
    auto version_id = QM_TRY(read_text(args, "versionId"));
    auto file_name = QM_TRY(read_text(args, "fileName"));
    auto expected_sha256 = QM_TRY(read_opt_text(args, "expectedSha256"));
    auto path = QM_TRY(update::download_update(update::process_env(), bff_url, api_key, version_id, file_name,
                                               expected_sha256));
    std::string answer;
    common::json::write_string(answer, path);
    return answer;
}

CommandResult install_update(const CommandEnv& env, const ArgsObject& args) {
    auto file_path = QM_TRY(read_text(args, "filePath"));
    QM_TRY_VOID(update::install_update(update::process_env(), env.app, file_path));
    return null_json();
}

}  // namespace quillmark_lib::commands
