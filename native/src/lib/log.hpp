// quillmark_lib::log: the levelled logging facade of the back end.
//
// One logger per target (the module path). No sink is installed by the program, so records
// are dropped; tests attach a sink to a target's logger to read what was logged.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include <spdlog/spdlog.h>

namespace quillmark_lib::log {

inline constexpr std::string_view lib_target = "quillmark_lib";
inline constexpr std::string_view db_target = "quillmark_lib::db";
inline constexpr std::string_view migration_repair_target = "quillmark_lib::migration_repair";
inline constexpr std::string_view data_migration_target = "quillmark_lib::data_migration";
inline constexpr std::string_view update_target = "quillmark_lib::update";

// logger: the target's logger, created without sinks on first use.
std::shared_ptr<spdlog::logger> logger(std::string_view target);

template <typename... Args>
void error(std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
    logger(target)->error(f, std::forward<Args>(args)...);
}
template <typename... Args>
void warn(std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
    logger(target)->warn(f, std::forward<Args>(args)...);
}
template <typename... Args>
void info(std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
    logger(target)->info(f, std::forward<Args>(args)...);
}

}  // namespace quillmark_lib::log
