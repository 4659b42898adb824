// db::embedded_migrations: the SQL migrations compiled into the program, byte for byte as
// they are in native/migrations (their checksums are taken over these exact bytes).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillmark_lib::db {

struct EmbeddedMigrationFile {
    std::int64_t version;
    std::string_view description;
    std::string_view sql;
};

// embedded_migration_files: in ascending version order.
const std::vector<EmbeddedMigrationFile>& embedded_migration_files();

}  // namespace quillmark_lib::db
