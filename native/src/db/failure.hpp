// db::failure: what an error text of the database layer says about the data behind it.
//
// Errors cross the layers as their display texts ("error returned from database: (code: N)
// message"), so the kind of a failure is read back from the code in that text. A passing
// failure (the file busy or locked, the disk full, an I/O error) says nothing about the
// data: whoever sees one keeps the data and tries again later.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark_lib::db {

// sqlite_code: the extended result code carried by a database error text, if any.
[[nodiscard]] std::optional<int> sqlite_code(std::string_view error);

// is_passing_failure: busy, locked, disk full, I/O error, or no pooled connection in time.
[[nodiscard]] bool is_passing_failure(std::string_view error);

// is_full_disk_failure: an I/O or disk-full error while less room is left than a start of
// the database needs (its log and shared-memory files).
[[nodiscard]] bool is_full_disk_failure(std::string_view error, std::uint64_t free_bytes);

// free_bytes: the room left to this process on the file system holding dir.
[[nodiscard]] std::optional<std::uint64_t> free_bytes(const std::filesystem::path& dir);

// storage_refusal: why the database at `path` cannot take a statement now, as a database
// error text with SQLite's read-only code: its file, log or shared-memory file refuses writes
// (a read-only mount, an immutable file, no permission). SQLite writes to the shared-memory
// file through a mapping, readers too, and such a write to a file that turned read-only ends
// the process with SIGBUS; so the pool asks this before SQLite meets it.
[[nodiscard]] std::optional<std::string> storage_refusal(const std::string& path);

inline constexpr std::uint64_t full_disk_threshold = 1u << 20;
inline constexpr std::string_view full_disk_note = " (disco lleno)";

}  // namespace quillmark_lib::db
