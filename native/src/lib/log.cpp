// quillmark_lib::log: loggers kept by target, sharing the sinks the program installs.
#include "lib/log.hpp"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace quillmark_lib::log {
namespace {

std::mutex mutex;
std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
std::vector<spdlog::sink_ptr> program_sinks;

}  // namespace

std::shared_ptr<spdlog::logger> logger(std::string_view target) {
    std::lock_guard lock(mutex);
    auto it = loggers.find(target);
    if (it != loggers.end()) return it->second;
    auto created =
        std::make_shared<spdlog::logger>(std::string(target), program_sinks.begin(), program_sinks.end());
    created->set_level(spdlog::level::info);
    created->flush_on(spdlog::level::info);  // a line is on disk before a crash can take it
    loggers.emplace(std::string(target), created);
    return created;
}

std::optional<std::string> install_sinks(const std::filesystem::path& dir) {
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_sink_mt>()};
    std::optional<std::string> failed;
    try {
        std::filesystem::create_directories(dir);
        sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            (dir / log_file_name).string(), log_file_bytes, log_files_kept - 1));
    } catch (const std::exception& e) {
        failed = e.what();
    }
    for (auto& sink : sinks) sink->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %n: %v");
    std::lock_guard lock(mutex);
    program_sinks = sinks;
    for (auto& [name, existing] : loggers) {
        (void)name;
        existing->sinks() = sinks;
        existing->flush_on(spdlog::level::info);
    }
    return failed;
}

}  // namespace quillmark_lib::log
