// db::integrity: PRAGMA quick_check and how its answer is read.
#include "db/integrity.hpp"

#include "db/failure.hpp"

namespace quillmark_lib::db {
namespace {

constexpr int sqlite_corrupt = 11;
constexpr int sqlite_notadb = 26;
// quick_check names the schema before its first message; only one schema is ever open.
constexpr std::string_view schema_header = "*** in database main ***\n";

bool is_damage(std::string_view error) {
    auto code = sqlite_code(error);
    return code && ((*code & 0xff) == sqlite_corrupt || (*code & 0xff) == sqlite_notadb);
}

}  // namespace

std::optional<std::string> integrity_problem(const Pool& pool) {
    // One problem is enough to report; the limit also ends the scan early on a bad file.
    auto rows = pool.fetch_all("PRAGMA quick_check(1)");
    if (!rows) {
        if (is_damage(rows.error())) return rows.error();
        return std::nullopt;
    }
    for (const auto& row : *rows) {
        auto text = row.opt_text("quick_check");
        if (!text || *text == "ok") continue;
        if (text->starts_with(schema_header)) text->erase(0, schema_header.size());
        return text;
    }
    return std::nullopt;
}

}  // namespace quillmark_lib::db
