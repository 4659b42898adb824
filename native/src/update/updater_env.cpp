// update::updater_env: built on first use, never destroyed (commands may run at exit).
#include "update/updater_env.hpp"

#include <thread>

namespace quillmark_lib::update {

UpdaterEnv& process_env() {
    static auto* env = [] {
        std::error_code ec;
        auto root = std::filesystem::temp_directory_path(ec);
        if (ec) root = "/tmp";
        return new UpdaterEnv{[](std::chrono::seconds s) { std::this_thread::sleep_for(s); }, root, {}};
    }();
    return *env;
}

}  // namespace quillmark_lib::update
