// quillmark_lib::page_storage: the page's localStorage kept in the program's own database,
// so that what the page stored survives the program being killed.
//
// The web view's own storage reaches its file some time after a write has returned, and
// under automation it never does; the desktop shell therefore mirrors every write of the
// page into kv_store before the write returns, and hands the kept entries back to each new
// document before the front end starts (deskhost/bridge_scripts.hpp, the storage script).
//
// Rows of kv_store: "local_storage/" + key holds the value, byte for byte; the row
// "local_storage_kept" = "1" says the copy is complete. Invariant: once that row exists the
// copy is the truth, and a new document is given exactly these entries. Before it exists
// (a database written by an earlier build) the first document's entries are taken over.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "commands/frame.hpp"
#include "db/pool.hpp"

namespace quillmark_lib::page_storage {

inline constexpr std::string_view key_prefix = "local_storage/";
inline constexpr std::string_view kept_key = "local_storage_kept";

// Entries: (key, value) pairs; kept entries come in key order.
using Entries = std::vector<std::pair<std::string, std::string>>;

// open: the entries a new document is to hold. Without a complete copy yet, `found` (what
// the web view holds now) becomes the copy and is answered.
[[nodiscard]] db::DbResult<Entries> open(const db::Pool& pool, const Entries& found);
[[nodiscard]] db::DbResult<void> set(const db::Pool& pool, std::string_view key, std::string_view value);
[[nodiscard]] db::DbResult<void> remove(const db::Pool& pool, std::string_view key);
[[nodiscard]] db::DbResult<void> clear(const db::Pool& pool);

// answer: one request of the storage script, as JSON, its token already checked by the
// shell: {"op":"open","entries":[[k,v],...]}, {"op":"set","key":k,"value":v},
// {"op":"remove","key":k} or {"op":"clear"}. Answers the kept entries for "open" (as
// [[k,v],...]) and null for the others; a bad request or a database failure is the error.
[[nodiscard]] commands::CommandResult answer(const commands::DbState& db, std::string_view request_json);

}  // namespace quillmark_lib::page_storage
