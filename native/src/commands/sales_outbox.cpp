// commands::sales_outbox: the sales outbox: storing, listing, discarding and re-queueing sales.
//
// Every stored text is kept exactly as handed over; a sale is never replaced or merged, and
// only a failed sale can be removed.
#include "commands/commands.hpp"
#include "commands/records.hpp"
#include "commands/sale_rows.hpp"

namespace quillmark_lib::commands {

CommandResult pos_save_sale(const CommandEnv& env, const ArgsObject& args) {
    auto sale = read_record<NewOfflineSaleDto>(args, "sale");
    if (!sale) return tl::make_unexpected(sale.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    const NewOfflineSaleDto& s = *sale;
    auto done = pool->execute(
        "INSERT INTO offline_sale (local_id, shift_id, created_at, cart_json, totals_json, payment_method, "
        "customer_id, notes, status, attempts, customer_snapshot_json, payment_json, seller_name) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'pending', 0, ?, ?, ?)",
        {s.local_id, s.shift_id, s.created_at, s.cart_json, s.totals_json, s.payment_method, s.customer_id,
         s.notes, s.customer_snapshot_json, s.payment_json, s.seller_name});
    if (!done) return tl::make_unexpected(done.error());
    return null_json();
}

CommandResult pos_delete_sale(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    auto deleted =
        pool->execute("DELETE FROM offline_sale WHERE local_id=? AND status='failed'", {*local_id});
    if (!deleted) return tl::make_unexpected(deleted.error());
    if (*deleted == 0) return tl::make_unexpected(std::string("Solo se pueden descartar ventas fallidas."));
    return null_json();
}

CommandResult pos_list_by_shift(const CommandEnv& env, const ArgsObject& args) {
    auto shift_id = read_text(args, "shiftId");
    if (!shift_id) return tl::make_unexpected(shift_id.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    auto rows = pool->fetch_all(std::string(sale_select) + " WHERE shift_id = ? ORDER BY created_at ASC",
                                {*shift_id});
    if (!rows) return tl::make_unexpected(rows.error());
    return sales_json(*rows);
}

CommandResult pos_list_failed(const CommandEnv& env, const ArgsObject& args) {
    auto limit = read_i64(args, "limit");
    if (!limit) return tl::make_unexpected(limit.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    auto rows = pool->fetch_all(
        std::string(sale_select) + " WHERE status='failed' ORDER BY created_at DESC LIMIT ?", {*limit});
    if (!rows) return tl::make_unexpected(rows.error());
    return sales_json(*rows);
}

CommandResult pos_requeue_failed(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    auto changed = pool->execute(
        "UPDATE offline_sale SET status='pending', attempts=0, last_error=NULL WHERE local_id=? AND "
        "status='failed'",
        {*local_id});
    if (!changed) return tl::make_unexpected(changed.error());
    if (*changed == 0) return tl::make_unexpected(std::string("La venta no está fallida o no existe."));
    return null_json();
}

}  // namespace quillmark_lib::commands
