// commands::shifts: shifts opened on this terminal.
//
// Invariant: a shift is open exactly when closed_at IS NULL, and closed_at and
// terminal_label are stored either NULL or trimmed of Unicode white space and non-empty.
#include "commands/commands.hpp"
#include "commands/records.hpp"
#include "commands/text.hpp"

namespace quillmark_lib::commands {
namespace {

// trimmed_or_none: the text without white space at its ends; none when nothing is left.
OptText trimmed_or_none(const OptText& text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = trim_unicode(*text);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

}  // namespace

CommandResult pos_save_shift(const CommandEnv& env, const ArgsObject& args) {
    auto shift = QM_TRY(read_record<ShiftLocalDto>(args, "shift"));
    auto pool = QM_TRY(require_pool(env.db));
    const ShiftLocalDto& s = shift;
    QM_TRY_VOID(pool.execute(
        "INSERT OR REPLACE INTO shift_local (id, opened_at, closed_at, terminal_label, cashier_user_id, "
        "tenant_id, "
        "initial_cash) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {s.id, s.opened_at, trimmed_or_none(s.closed_at), trimmed_or_none(s.terminal_label),
         s.cashier_user_id, s.tenant_id, s.initial_cash}));
    return null_json();
}

CommandResult pos_close_shift(const CommandEnv& env, const ArgsObject& args) {
    auto shift_id = QM_TRY(read_text(args, "shiftId"));
    auto pool = QM_TRY(require_pool(env.db));
    const std::string now = utc_now_text();
    QM_TRY_VOID(
        pool.execute("UPDATE shift_local SET closed_at=? WHERE id=? AND closed_at IS NULL", {now, shift_id}));
    return null_json();
}

CommandResult pos_get_active_shift(const CommandEnv& env, const ArgsObject& /*args*/) {
    auto pool = QM_TRY(require_pool(env.db));
    auto row = QM_TRY(pool.fetch_optional(
        "SELECT id, opened_at, closed_at, terminal_label, cashier_user_id, tenant_id, initial_cash FROM "
        "shift_local "
        "WHERE closed_at IS NULL ORDER BY opened_at DESC LIMIT 1"));
    if (!row) return null_json();
    const db::Row& r = *row;
    ShiftLocalDto shift;
    // A required column that is not text only comes from a damaged table: answered as an error.
    for (auto [column, field] :
         {std::pair{"id", &shift.id}, std::pair{"opened_at", &shift.opened_at},
          std::pair{"cashier_user_id", &shift.cashier_user_id}, std::pair{"tenant_id", &shift.tenant_id}}) {
        auto text = QM_TRY(r.text(column));
        *field = std::move(text);
    }
    shift.closed_at = trimmed_or_none(r.opt_text("closed_at"));
    shift.terminal_label = trimmed_or_none(r.opt_text("terminal_label"));
    shift.initial_cash = r.opt_text("initial_cash").value_or("0");
    return shift.to_json();
}

}  // namespace quillmark_lib::commands
