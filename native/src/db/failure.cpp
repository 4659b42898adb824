// db::failure: reading the result code back from an error text, and the free-space probe.
#include "db/failure.hpp"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "db/pool.hpp"

namespace quillmark_lib::db {
namespace {

constexpr std::string_view database_prefix = "error returned from database: (code: ";

// SQLite's primary result codes (the low byte of an extended code).
constexpr int sqlite_busy = 5;
constexpr int sqlite_locked = 6;
constexpr int sqlite_ioerr = 10;
constexpr int sqlite_full = 13;
constexpr int sqlite_readonly = 8;

std::optional<int> primary_code(std::string_view error) {
    auto code = sqlite_code(error);
    if (!code) return std::nullopt;
    return *code & 0xff;
}

}  // namespace

std::optional<int> sqlite_code(std::string_view error) {
    if (!error.starts_with(database_prefix)) return std::nullopt;
    error.remove_prefix(database_prefix.size());
    int code = 0;
    auto [end, ec] = std::from_chars(error.data(), error.data() + error.size(), code);
    if (ec != std::errc() || end == error.data() + error.size() || *end != ')') return std::nullopt;
    return code;
}

bool is_passing_failure(std::string_view error) {
    if (error == pool_timed_out_text) return true;
    auto code = primary_code(error);
    return code &&
           (*code == sqlite_busy || *code == sqlite_locked || *code == sqlite_ioerr || *code == sqlite_full);
}

bool is_full_disk_failure(std::string_view error, std::uint64_t free) {
    auto code = primary_code(error);
    return code && (*code == sqlite_ioerr || *code == sqlite_full) && free < full_disk_threshold;
}

std::optional<std::string> storage_refusal(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string file = path + suffix;
        if (::access(file.c_str(), W_OK) == 0) continue;
        const int error = errno;
        if (error != EROFS && error != EPERM && error != EACCES) continue;  // absent: nothing to refuse
        const auto slash = file.find_last_of('/');
        return std::string(database_prefix) + std::to_string(sqlite_readonly) +
               ") attempt to write a readonly database (" +
               file.substr(slash == std::string::npos ? 0 : slash + 1) + ": " + std::strerror(error) + ")";
    }
    return std::nullopt;
}

std::optional<std::uint64_t> free_bytes(const std::filesystem::path& dir) {
    struct statvfs fs {};
    if (statvfs(dir.c_str(), &fs) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

}  // namespace quillmark_lib::db
