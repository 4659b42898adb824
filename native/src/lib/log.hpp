// quillmark_lib::log: the levelled logging facade of the back end.
//
// One logger per target (the module path). The program installs the sinks once at start-up
// (standard error and a size-capped file); until then, and in tests that do not, records are
// dropped, and tests attach a sink to a target's logger to read what was logged. No line
// holds a token, password, key or a customer's data.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <spdlog/spdlog.h>

namespace quillmark_lib::log {

inline constexpr std::string_view lib_target = "quillmark_lib";
inline constexpr std::string_view db_target = "quillmark_lib::db";
inline constexpr std::string_view migration_repair_target = "quillmark_lib::migration_repair";
inline constexpr std::string_view data_migration_target = "quillmark_lib::data_migration";
inline constexpr std::string_view update_target = "quillmark_lib::update";
inline constexpr std::string_view upload_target = "quillmark_lib::upload";
inline constexpr std::string_view window_target = "deskhost";

inline constexpr std::string_view log_file_name = "velmora-pos.log";
inline constexpr std::size_t log_file_bytes = 5u << 20;  // then rotated; three files kept
inline constexpr std::size_t log_files_kept = 3;

// install_sinks: every target, now and later, writes to standard error and to
// `dir`/velmora-pos.log (created if missing). Answers why the file could not be opened, if so;
// standard error is written either way.
std::optional<std::string> install_sinks(const std::filesystem::path& dir);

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
