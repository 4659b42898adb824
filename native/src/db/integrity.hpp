// db::integrity: whether the database file is damaged.
//
// A damaged page does not stop the start-up (it reads only a few pages), yet every command
// that reaches it fails from then on. The check reads the whole file, so it never runs on
// the start-up path: the diagnosis runs it, on a worker thread, when the page asks.
#pragma once

#include <optional>
#include <string>

#include "db/pool.hpp"

namespace quillmark_lib::db {

// integrity_problem: the first problem PRAGMA quick_check finds, or the text of the damage
// error that stopped it; none when the file is sound or the check could not run for a
// reason that says nothing about the file (busy, no connection).
[[nodiscard]] std::optional<std::string> integrity_problem(const Pool& pool);

}  // namespace quillmark_lib::db
