// storage_migration: brings the keys the front end keeps in the web view's local storage
// up to the current layout, once per start. Only the desktop host's storage outlives a
// version; a plain browser page is left alone.
// Invariant: the layout version is written only after every step succeeded, so a failed
// step runs again at the next start.
#pragma once

#include <string>

#include <tl/expected.hpp>

#include "core/error.hpp"
#include "toolkit/web/page.hpp"

namespace quillmark_ui::application::storage_migration {

inline constexpr const char* schema_key = "velmora.pos.storage_schema";
inline constexpr int current_schema = 2;

core::TextResult<void> run_storage_migrations();
// run_storage_migrations: the same for a given host presence and page.
core::TextResult<void> run_storage_migrations(bool deskhost, toolkit::web::Page& page);
// migrate_1_to_2: moves the skipped update version to its layout-2 key.
void migrate_1_to_2(toolkit::web::Page& storage);

}  // namespace quillmark_ui::application::storage_migration
