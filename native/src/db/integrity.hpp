// db::integrity: whether the database file is damaged, checked once per run.
//
// A damaged page does not stop the start-up (it reads only a few pages), yet every command
// that reaches it fails from then on. The whole-file check (PRAGMA quick_check) reads every
// page, so it runs neither on the start-up path nor on every diagnosis: it runs once per run,
// in the background after start-up (lib/dispatch.cpp), and again only after a statement on
// one of the pool's connections failed with SQLite's corruption or not-a-database code. The
// diagnosis answers from the kept outcome.
//
// Invariants:
// - A file never reads as sound by guess: while a check is due (the first of the run, or the
//   one a corruption error asked for), `damage` waits for the check in progress, or runs it
//   itself when nothing has started it.
// - Damage is kept for the rest of the run (a file does not mend itself). Once it is known,
//   later corruption errors start no further check, so a damaged file costs at most the
//   start-up's check and one more.
// - A check that could not run for a reason that says nothing about the file (busy, no
//   connection in time, pool closed) answers nothing and stays due.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "db/pool.hpp"

namespace quillmark_lib::db {

// is_damage_error: a database error text whose primary result code is SQLITE_CORRUPT or
// SQLITE_NOTADB (extended codes are masked to their low byte).
[[nodiscard]] bool is_damage_error(std::string_view error);

// integrity_problem: one run of the check, kept nowhere: the first problem PRAGMA
// quick_check finds, or the text of the damage error that stopped it; none when the file is
// sound or the check could not run for a reason that says nothing about the file.
[[nodiscard]] std::optional<std::string> integrity_problem(const Pool& pool);

// Integrity: the check's outcome for one pool's file (Pool::integrity). Internally
// synchronised: every member may be called from any thread at any time.
class Integrity {
public:
    Integrity() = default;
    Integrity(const Integrity&) = delete;
    Integrity& operator=(const Integrity&) = delete;

    // note_damage: a statement failed with a damage error (is_damage_error). The file counts
    // as damaged from now on, with this text until a check names the damage; when no damage
    // was known yet, a check is due again. Never runs the check; never blocks on one.
    void note_damage(std::string_view error);

    // check_if_due: runs the check when one is due and none is in progress; otherwise
    // returns at once. The start-up's background task.
    void check_if_due(const Pool& pool);

    // damage: the known damage, once the due check (if any) has answered: waits for the one
    // in progress, or runs it on this thread. The diagnosis' question.
    [[nodiscard]] std::optional<std::string> damage(const Pool& pool);

    // check_runs: how many checks have run on this pool (a test seam).
    [[nodiscard]] std::size_t check_runs() const;

private:
    // run_locked: runs one check with the lock released, then records its outcome.
    void run_locked(std::unique_lock<std::mutex>& lock, const Pool& pool);

    mutable std::mutex mutex_;
    std::condition_variable finished_;
    // Checks are asked for by number: the first one from the start, one more per first
    // damage error. A finished check answers every request made before it began.
    std::uint64_t requested_ = 1;
    std::uint64_t answered_ = 0;
    bool running_ = false;
    std::size_t runs_ = 0;
    std::optional<std::string> damage_;
};

}  // namespace quillmark_lib::db
