// quillmark_lib::log: sinkless loggers kept by target.
#include "lib/log.hpp"

#include <map>
#include <mutex>
#include <string>

namespace quillmark_lib::log {

std::shared_ptr<spdlog::logger> logger(std::string_view target) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
    std::lock_guard lock(mutex);
    auto it = loggers.find(target);
    if (it != loggers.end()) return it->second;
    auto created = std::make_shared<spdlog::logger>(std::string(target));
    created->set_level(spdlog::level::info);
    loggers.emplace(std::string(target), created);
    return created;
}

}  // namespace quillmark_lib::log
