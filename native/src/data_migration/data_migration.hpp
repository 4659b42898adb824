// data_migration: what the start-up does to the data after the schema is in place.
//
// Invariant: unsent sales (offline_sale) and shifts are never touched here; only data that
// can always be fetched again (catalogue, parked carts, a few keys) is ever cleared.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "db/pool.hpp"
#include "lib/version.hpp"

namespace quillmark_lib::data_migration {

using quillmark_lib::app_version;
inline constexpr std::int64_t current_data_version = 1;

[[nodiscard]] db::DbResult<std::optional<std::string>> read_kv_value(const db::Pool& pool,
                                                                     std::string_view key);
[[nodiscard]] db::DbResult<void> write_kv_value(const db::Pool& pool, std::string_view key,
                                                std::string_view value);
[[nodiscard]] db::DbResult<void> record_migration_error(const db::Pool& pool, std::string_view text);

// clear_catalog_on_version_change: empties the catalogue cache once per application version.
[[nodiscard]] db::DbResult<void> clear_catalog_on_version_change(const db::Pool& pool);
// run_data_migration: brings the data layout to the current data version.
[[nodiscard]] db::DbResult<void> run_data_migration(const db::Pool& pool);
// safe_factory_reset: one transaction clearing catalogue, parked carts and three keys.
[[nodiscard]] db::DbResult<void> safe_factory_reset(const db::Pool& pool);

// parse_data_version: the stored text as a signed 64-bit decimal; anything else is 0.
[[nodiscard]] std::int64_t parse_data_version(std::string_view text);

}  // namespace quillmark_lib::data_migration
