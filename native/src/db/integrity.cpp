// db::integrity: PRAGMA quick_check, how its answer is read, and the outcome kept per pool.
#include "db/integrity.hpp"

#include <exception>

#include "db/failure.hpp"

namespace quillmark_lib::db {
namespace {

constexpr int sqlite_corrupt = 11;
constexpr int sqlite_notadb = 26;
// quick_check names the schema before its first message; only one schema is ever open.
constexpr std::string_view schema_header = "*** in database main ***\n";

struct CheckOutcome {
    enum class Kind { sound, damaged, inconclusive };
    Kind kind = Kind::inconclusive;
    std::string text;  // the damage, for `damaged`
};

CheckOutcome check_file(const Pool& pool) {
    // One problem is enough to report; the limit also ends the scan early on a bad file.
    auto rows = pool.fetch_all("PRAGMA quick_check(1)");
    if (!rows) {
        if (is_damage_error(rows.error())) return {CheckOutcome::Kind::damaged, rows.error()};
        return {CheckOutcome::Kind::inconclusive, {}};
    }
    for (const auto& row : *rows) {
        auto text = row.opt_text("quick_check");
        if (!text || *text == "ok") continue;
        if (text->starts_with(schema_header)) text->erase(0, schema_header.size());
        return {CheckOutcome::Kind::damaged, std::move(*text)};
    }
    return {CheckOutcome::Kind::sound, {}};
}

}  // namespace

bool is_damage_error(std::string_view error) {
    auto code = sqlite_code(error);
    return code && ((*code & 0xff) == sqlite_corrupt || (*code & 0xff) == sqlite_notadb);
}

std::optional<std::string> integrity_problem(const Pool& pool) {
    auto outcome = check_file(pool);
    if (outcome.kind == CheckOutcome::Kind::damaged) return std::move(outcome.text);
    return std::nullopt;
}

void Integrity::note_damage(std::string_view error) {
    std::lock_guard lock(mutex_);
    if (damage_) return;  // already known: a further check would only say it again
    damage_ = std::string(error);
    ++requested_;  // the check names the damaged page, which the statement's text does not
}

void Integrity::check_if_due(const Pool& pool) {
    std::unique_lock lock(mutex_);
    if (running_ || answered_ >= requested_) return;
    run_locked(lock, pool);
}

std::optional<std::string> Integrity::damage(const Pool& pool) {
    std::unique_lock lock(mutex_);
    const std::uint64_t wanted = requested_;
    // At most one check of this call's own: one that could not run leaves the answer to the
    // next diagnosis rather than repeating here.
    bool ran = false;
    while (answered_ < wanted && !ran) {
        if (running_) {
            // The check in progress may have begun before the latest request; its outcome
            // is looked at again once it is in.
            const std::size_t seen = runs_;
            finished_.wait(lock, [&] { return runs_ != seen; });
            continue;
        }
        run_locked(lock, pool);
        ran = true;
    }
    return damage_;
}

std::size_t Integrity::check_runs() const {
    std::lock_guard lock(mutex_);
    return runs_;
}

void Integrity::run_locked(std::unique_lock<std::mutex>& lock, const Pool& pool) {
    const std::uint64_t covers = requested_;
    running_ = true;
    lock.unlock();
    // A damage error met by the check itself reaches note_damage through the connection,
    // which takes the lock: it must not be held here.
    CheckOutcome outcome;
    std::exception_ptr failure;
    try {
        outcome = check_file(pool);
    } catch (...) {
        failure = std::current_exception();  // out of memory: counts as a check that could not run
    }
    lock.lock();
    ++runs_;
    running_ = false;
    switch (outcome.kind) {
        case CheckOutcome::Kind::damaged:
            // The check's own text names the page; it replaces a statement's. Every request
            // so far is answered: damage is kept, so no later check could say more.
            damage_ = std::move(outcome.text);
            answered_ = requested_;
            break;
        case CheckOutcome::Kind::sound:
            // A damage error a statement met stays, even though this check found nothing
            // (quick_check does not compare indexes with their tables).
            if (covers > answered_) answered_ = covers;
            break;
        case CheckOutcome::Kind::inconclusive:
            break;  // still due
    }
    finished_.notify_all();
    if (failure) {
        lock.unlock();
        std::rethrow_exception(failure);
    }
}

}  // namespace quillmark_lib::db
