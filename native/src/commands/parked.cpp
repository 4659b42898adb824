// commands::parked: carts parked on hold.
//
// Invariant: a cart keeps its id, shift and creation time from its first upsert; every
// later upsert of the id rewrites the other seven columns whole, absent values as NULL.
#include "commands/commands.hpp"
#include "commands/records.hpp"

namespace quillmark_lib::commands {

// Lists, stores and removes carts in parked_sale. Each command reads its argument first and asks
// for the pool second, so a bad argument is answered before any database work, and the first
// failing step ends the command. Nothing is kept in memory between calls: the table is the only
// state the three share. The two writing commands answer JSON null.
CommandResult pos_parked_list(const CommandEnv& env, const ArgsObject& args) {
    auto shift_id = QM_TRY(read_text(args, "shiftId"));
    auto pool = QM_TRY(require_pool(env.db));
    auto rows = QM_TRY(pool.fetch_all(
        "SELECT id, shift_id, label, cart_json, customer_label, payment_method, created_at, updated_at, "
        "customer_json, payment_json FROM parked_sale WHERE shift_id = ? ORDER BY created_at ASC",
        {shift_id}));
    std::vector<ParkedSaleDto> carts;
    carts.reserve(rows.size());
    for (const auto& row : rows) {
        // One row that cannot be read fails the whole list; it is not left out silently.
        auto cart = QM_TRY(parked_sale_from_row(row));
        carts.push_back(std::move(cart));
    }
    return to_json_array(carts);
}

CommandResult pos_parked_upsert(const CommandEnv& env, const ArgsObject& args) {
    auto parked = QM_TRY(read_record<ParkedSaleDto>(args, "parked"));
    auto pool = QM_TRY(require_pool(env.db));
    const ParkedSaleDto& p = parked;
    // The bound values must follow the column list. For an id already stored, the incoming
    // shift_id and created_at are bound but unused, so sending another shift does not move the
    // cart.
    QM_TRY_VOID(pool.execute(
        "INSERT INTO parked_sale (id, shift_id, label, cart_json, customer_label, payment_method, "
        "created_at, "
        "updated_at, customer_json, payment_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(id) DO UPDATE SET label = excluded.label, cart_json = excluded.cart_json, "
        "customer_label = excluded.customer_label, payment_method = excluded.payment_method, "
        "updated_at = excluded.updated_at, customer_json = excluded.customer_json, "
        "payment_json = excluded.payment_json",
        {p.id, p.shift_id, p.label, p.cart_json, p.customer_label, p.payment_method, p.created_at,
         p.updated_at, p.customer_json, p.payment_json}));
    return null_json();
}

CommandResult pos_parked_delete(const CommandEnv& env, const ArgsObject& args) {
    auto id = QM_TRY(read_text(args, "id"));
    auto pool = QM_TRY(require_pool(env.db));
    // The row count is dropped, so an unknown id also answers null.
    QM_TRY_VOID(pool.execute("DELETE FROM parked_sale WHERE id = ?", {id}));
    return null_json();
}

}  // namespace quillmark_lib::commands
