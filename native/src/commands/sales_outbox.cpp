// commands::sales_outbox: the sales outbox: storing, listing, discarding and re-queueing sales.
//
// Every stored text is kept exactly as handed over; a sale is never replaced or merged, and
// only a failed sale can be removed.
#include "commands/commands.hpp"
#include "commands/records.hpp"
#include "commands/sale_rows.hpp"

namespace quillmark_lib::commands {

// Stores sales and steers them by status. A new sale starts as pending with zero attempts, both
// fixed in the statement and not taken from the caller; a failed one can be deleted or set back to
// pending. The listing commands select through sale_select and share sales_json for their answer.
// Arguments are read before the pool is requested.
CommandResult pos_save_sale(const CommandEnv& env, const ArgsObject& args) {
    auto sale = QM_TRY(read_record<NewOfflineSaleDto>(args, "sale"));
    auto pool = QM_TRY(require_pool(env.db));
    const NewOfflineSaleDto& s = sale;
    QM_TRY_VOID(pool.execute(
        "INSERT INTO offline_sale (local_id, shift_id, created_at, cart_json, totals_json, payment_method, "
        "customer_id, notes, status, attempts, customer_snapshot_json, payment_json, seller_name) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'pending', 0, ?, ?, ?)",
        {s.local_id, s.shift_id, s.created_at, s.cart_json, s.totals_json, s.payment_method, s.customer_id,
         s.notes, s.customer_snapshot_json, s.payment_json, s.seller_name}));
    return null_json();
}

CommandResult pos_delete_sale(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = QM_TRY(read_text(args, "localId"));
    auto pool = QM_TRY(require_pool(env.db));
    // The status test is part of the DELETE, so no other change can slip in between checking and
    // removing.
    const auto deleted =
        QM_TRY(pool.execute("DELETE FROM offline_sale WHERE local_id=? AND status='failed'", {local_id}));
    // Zero rows covers both an unknown id and a sale in another status.
    if (deleted == 0) return tl::make_unexpected(std::string("Solo se pueden descartar ventas fallidas."));
    return null_json();
}

CommandResult pos_list_by_shift(const CommandEnv& env, const ArgsObject& args) {
    auto shift_id = QM_TRY(read_text(args, "shiftId"));
    auto pool = QM_TRY(require_pool(env.db));
    auto rows = QM_TRY(
        pool.fetch_all(std::string(sale_select) + " WHERE shift_id = ? ORDER BY created_at ASC", {shift_id}));
    return sales_json(rows);
}

CommandResult pos_list_failed(const CommandEnv& env, const ArgsObject& args) {
    auto limit = QM_TRY(read_i64(args, "limit"));
    auto pool = QM_TRY(require_pool(env.db));
    // Newest first, so the limit cuts off the oldest failures. SQLite treats a negative limit as
    // no limit, and 0 gives an empty array.
    auto rows = QM_TRY(pool.fetch_all(
        std::string(sale_select) + " WHERE status='failed' ORDER BY created_at DESC LIMIT ?", {limit}));
    return sales_json(rows);
}

CommandResult pos_requeue_failed(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = QM_TRY(read_text(args, "localId"));
    auto pool = QM_TRY(require_pool(env.db));
    // Clears the attempts and the last error along with the status. Repeating the call on a sale
    // that is still pending matches no row and gives the error below.
    auto changed = QM_TRY(pool.execute(
        "UPDATE offline_sale SET status='pending', attempts=0, last_error=NULL WHERE local_id=? AND "
        "status='failed'",
        {local_id}));
    if (changed == 0) return tl::make_unexpected(std::string("La venta no está fallida o no existe."));
    return null_json();
}

}  // namespace quillmark_lib::commands
