/*
 * Compares the layout number stored under schema_key with current_schema, runs the single step
 * there is when the stored one is lower, and then writes the current number back. The overload
 * without arguments supplies the real host check and page; the other holds the logic and returns
 * its failures as text.
 */
#include "application/storage_migration.hpp"

#include <charconv>
#include <cstdint>

#include "infrastructure/deskhost/commands.hpp"

namespace quillmark_ui::application::storage_migration {

using toolkit::web::StorageKind;

namespace {

// stored_version: the stored text as a signed whole number; absent or anything else is 1.
std::int64_t stored_version(const std::optional<std::string>& text) {
    // No stored number counts as layout 1, so a first start runs the step too.
    if (!text) return 1;
    std::int64_t value = 0;
    const char* begin = text->data();
    const char* end = begin + text->size();
    auto [at, error] = std::from_chars(begin, end, value);
    // The whole text has to be a number that fits 64 bits: "2" gives 2, while "2x" stops at the x
    // and gives 1.
    if (error != std::errc() || at != end || text->empty()) return 1;
    return value;
}

}  // namespace

void migrate_1_to_2(toolkit::web::Page& storage) {
    auto skipped = storage.storage_get(StorageKind::Local, "skipped_update_version");
    // Without the old key, whatever the layout-2 key holds is left as it is.
    if (!skipped) return;
    (void)storage.storage_remove(StorageKind::Local, "skipped_update_version");
    (void)storage.storage_set(StorageKind::Local, "velmora.pos.last_skipped_update_version_legacy", *skipped);
}

core::TextResult<void> run_storage_migrations() {
    return run_storage_migrations(infrastructure::deskhost::commands::is_deskhost(), toolkit::web::page());
}

core::TextResult<void> run_storage_migrations(bool deskhost, toolkit::web::Page& page) {
    if (!deskhost) return {};
    if (!page.has_window()) return tl::unexpected(std::string("window no disponible"));
    if (!page.storage_available(StorageKind::Local))
        return tl::unexpected(std::string("localStorage no disponible"));
    if (stored_version(page.storage_get(StorageKind::Local, schema_key)) < current_schema)
        migrate_1_to_2(page);
    if (!page.storage_set(StorageKind::Local, schema_key, std::to_string(current_schema)))
        return tl::unexpected(std::string("No se pudo guardar schema de storage"));
    return {};
}

}  // namespace quillmark_ui::application::storage_migration
