// db::paths: the XDG data directory lookup and the creation of the database folder.
#include "db/paths.hpp"

#include <cstdlib>
#include <system_error>

#include "common/result/result.hpp"

namespace quillmark_lib::db {

namespace {

// xdg_dir: $variable, else ~/fallback, joined with the application identifier.
DbResult<std::filesystem::path> xdg_dir(const char* variable, const char* fallback) {
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv(variable); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / app_identifier;
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return fs::path(home) / fallback / app_identifier;
    return tl::make_unexpected(std::string("no hay ") + variable + " ni HOME con una ruta absoluta");
}

}  // namespace

DbResult<std::filesystem::path> app_data_dir() {
    auto dir = xdg_dir("XDG_DATA_HOME", ".local/share");
    if (!dir) return tl::make_unexpected("app_data_dir no disponible: " + dir.error());
    return dir;
}

DbResult<std::filesystem::path> app_state_dir() {
    return xdg_dir("XDG_STATE_HOME", ".local/state");
}

DbResult<std::filesystem::path> pos_db_path() {
    auto dir = QM_TRY(app_data_dir());
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        if (ec) return tl::make_unexpected(ec.message());
    }
    return dir / db_file_name;
}

}  // namespace quillmark_lib::db
