// db::paths: the XDG data directory lookup and the creation of the database folder.
#include "db/paths.hpp"

#include <cstdlib>
#include <system_error>

#include "common/result/result.hpp"

namespace quillmark_lib::db {

tl::expected<std::filesystem::path, std::string> app_data_dir() {
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / app_identifier;
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return fs::path(home) / ".local" / "share" / app_identifier;
    return tl::make_unexpected(
        std::string("app_data_dir no disponible: no hay XDG_DATA_HOME ni HOME con una ruta absoluta"));
}

tl::expected<std::filesystem::path, std::string> pos_db_path() {
    auto dir = QM_TRY(app_data_dir());
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        if (ec) return tl::make_unexpected(ec.message());
    }
    return dir / db_file_name;
}

}  // namespace quillmark_lib::db
