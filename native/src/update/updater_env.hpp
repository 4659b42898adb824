// update::updater_env: what the updater commands share for the life of the program: the pause
// between tries, where downloads go, and the record of what was downloaded in this run.
// The commands use process_env(); tests build their own with a recording pause.
#pragma once

#include <filesystem>

#include "update/attempts.hpp"
#include "update/stored_downloads.hpp"

namespace quillmark_lib::update {

struct UpdaterEnv {
    Pause pause;
    std::filesystem::path temp_root;  // parent of each download's private directory
    StoredDownloads downloads;
};

// process_env: the commands' environment: a real sleep and the system's temporary directory.
[[nodiscard]] UpdaterEnv& process_env();

}  // namespace quillmark_lib::update
