// db::paths: where the local database lives on this platform.
//
// The per-user data directory is $XDG_DATA_HOME (or ~/.local/share) joined with the
// application identifier. Relative values are ignored, as the XDG rules say, so the file
// name handed to SQLite is always absolute and can never be read as a URI.
#pragma once

#include <filesystem>
#include <string>

#include <tl/expected.hpp>

#include "db/sqlite.hpp"

namespace quillmark_lib::db {

inline constexpr const char* app_identifier = "app.velmora.pos";
inline constexpr const char* db_file_name = "pos.sqlite";

// app_data_dir: the application data directory; not created here.
[[nodiscard]] DbResult<std::filesystem::path> app_data_dir();

// app_state_dir: where the program's log lives ($XDG_STATE_HOME, or ~/.local/state, joined
// with the application identifier); not created here.
[[nodiscard]] DbResult<std::filesystem::path> app_state_dir();

// pos_db_path: the full path of "pos.sqlite", creating its directory when missing.
[[nodiscard]] DbResult<std::filesystem::path> pos_db_path();

}  // namespace quillmark_lib::db
