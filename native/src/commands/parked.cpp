// commands::parked: carts parked on hold.
//
// Invariant: a cart keeps its id, shift and creation time from its first upsert; every
// later upsert of the id rewrites the other seven columns whole, absent values as NULL.
#include "commands/commands.hpp"
#include "commands/records.hpp"

namespace quillmark_lib::commands {

CommandResult pos_parked_list(const CommandEnv& env, const ArgsObject& args) {
    auto shift_id = read_text(args, "shiftId");
    if (!shift_id) return tl::make_unexpected(shift_id.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    auto rows = pool->fetch_all(
        "SELECT id, shift_id, label, cart_json, customer_label, payment_method, created_at, updated_at, "
        "customer_json, payment_json FROM parked_sale WHERE shift_id = ? ORDER BY created_at ASC",
        {*shift_id});
    if (!rows) return tl::make_unexpected(rows.error());
    std::vector<ParkedSaleDto> carts;
    carts.reserve(rows->size());
    for (const auto& row : *rows) {
        auto cart = parked_sale_from_row(row);
        if (!cart) return tl::make_unexpected(cart.error());
        carts.push_back(std::move(*cart));
    }
    return to_json_array(carts);
}

CommandResult pos_parked_upsert(const CommandEnv& env, const ArgsObject& args) {
    auto parked = read_record<ParkedSaleDto>(args, "parked");
    if (!parked) return tl::make_unexpected(parked.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    const ParkedSaleDto& p = *parked;
    auto done = pool->execute(
        "INSERT INTO parked_sale (id, shift_id, label, cart_json, customer_label, payment_method, "
        "created_at, "
        "updated_at, customer_json, payment_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT(id) DO UPDATE SET label = excluded.label, cart_json = excluded.cart_json, "
        "customer_label = excluded.customer_label, payment_method = excluded.payment_method, "
        "updated_at = excluded.updated_at, customer_json = excluded.customer_json, "
        "payment_json = excluded.payment_json",
        {p.id, p.shift_id, p.label, p.cart_json, p.customer_label, p.payment_method, p.created_at,
         p.updated_at, p.customer_json, p.payment_json});
    if (!done) return tl::make_unexpected(done.error());
    return null_json();
}

CommandResult pos_parked_delete(const CommandEnv& env, const ArgsObject& args) {
    auto id = read_text(args, "id");
    if (!id) return tl::make_unexpected(id.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    auto done = pool->execute("DELETE FROM parked_sale WHERE id = ?", {*id});
    if (!done) return tl::make_unexpected(done.error());
    return null_json();
}

}  // namespace quillmark_lib::commands
