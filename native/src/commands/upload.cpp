// commands::upload: upload locking and outcomes of stored sales.
//
// Invariant: a sale is handed out by at most one lock call. The pick, the marks (which
// re-check status='pending') and the read-back of a lock run in one write transaction, so
// a concurrent lock either sees the sale already 'syncing' or waits for the commit.
#include "commands/commands.hpp"
#include "commands/records.hpp"
#include "commands/sale_rows.hpp"

namespace quillmark_lib::commands {

CommandResult pos_lock_pending(const CommandEnv& env, const ArgsObject& args) {
    auto limit = read_i64(args, "limit");
    if (!limit) return tl::make_unexpected(limit.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    auto tx = pool->begin();
    if (!tx) return tl::make_unexpected(tx.error());
    auto picked = tx->fetch_all(
        "SELECT local_id FROM offline_sale WHERE status='pending' AND attempts < 10 ORDER BY created_at ASC "
        "LIMIT ?",
        {*limit});
    if (!picked) return tl::make_unexpected(picked.error());
    db::Params ids;
    ids.reserve(picked->size());
    for (const auto& row : *picked) {
        auto id = local_id_from_row(row);
        if (!id) return tl::make_unexpected(id.error());
        ids.emplace_back(std::move(*id));
    }
    if (ids.empty()) {
        if (auto done = tx->commit(); !done) return tl::make_unexpected(done.error());
        return std::string("[]");
    }
    const std::string now = utc_now_text();
    for (const auto& id : ids) {
        auto marked = tx->execute(
            "UPDATE offline_sale SET status='syncing', last_attempt_at=? WHERE local_id=? AND "
            "status='pending'",
            {now, id});
        if (!marked) return tl::make_unexpected(marked.error());
    }
    auto rows = tx->fetch_all(std::string(sale_select) + " WHERE local_id IN (" + placeholders(ids.size()) +
                                  ") ORDER BY created_at ASC",
                              ids);
    if (!rows) return tl::make_unexpected(rows.error());
    auto answer = sales_json(*rows);
    if (!answer) return answer;
    if (auto done = tx->commit(); !done) return tl::make_unexpected(done.error());
    return answer;
}

CommandResult pos_lock_one(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    auto tx = pool->begin();
    if (!tx) return tl::make_unexpected(tx.error());
    const std::string now = utc_now_text();
    auto marked = tx->execute(
        "UPDATE offline_sale SET status='syncing', last_attempt_at=? WHERE local_id=? AND status='pending' "
        "AND "
        "attempts < 10",
        {now, *local_id});
    if (!marked) return tl::make_unexpected(marked.error());
    if (*marked == 0) {
        if (auto done = tx->commit(); !done) return tl::make_unexpected(done.error());
        return null_json();
    }
    auto row = tx->fetch_optional(std::string(sale_select) + " WHERE local_id=?", {*local_id});
    if (!row) return tl::make_unexpected(row.error());
    std::optional<OfflineSaleDto> sale;
    if (*row) {
        auto read = offline_sale_from_row(**row);
        if (!read) return tl::make_unexpected(read.error());
        sale = std::move(*read);
    }
    if (auto done = tx->commit(); !done) return tl::make_unexpected(done.error());
    return to_json_optional(sale);
}

CommandResult pos_release_lock(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    auto done = pool->execute(
        "UPDATE offline_sale SET status='pending' WHERE local_id=? AND status='syncing'", {*local_id});
    if (!done) return tl::make_unexpected(done.error());
    return null_json();
}

CommandResult pos_mark_synced(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    auto server_invoice_id = read_opt_text(args, "serverInvoiceId");
    if (!server_invoice_id) return tl::make_unexpected(server_invoice_id.error());
    auto server_invoice_number = read_opt_text(args, "serverInvoiceNumber");
    if (!server_invoice_number) return tl::make_unexpected(server_invoice_number.error());
    auto seller_name = read_opt_text(args, "sellerName");
    if (!seller_name) return tl::make_unexpected(seller_name.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    auto done = pool->execute(
        "UPDATE offline_sale SET status='synced', server_invoice_id=?, "
        "server_invoice_number = COALESCE(?, server_invoice_number), seller_name = COALESCE(?, seller_name) "
        "WHERE local_id=?",
        {*server_invoice_id, *server_invoice_number, *seller_name, *local_id});
    if (!done) return tl::make_unexpected(done.error());
    return null_json();
}

CommandResult pos_mark_failed(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    auto reason = read_text(args, "reason");
    if (!reason) return tl::make_unexpected(reason.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    const std::string now = utc_now_text();
    auto done = pool->execute(
        "UPDATE offline_sale SET status='failed', last_error=?, last_attempt_at=? WHERE local_id=?",
        {*reason, now, *local_id});
    if (!done) return tl::make_unexpected(done.error());
    return null_json();
}

CommandResult pos_bump_attempts(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    auto error = read_text(args, "error");
    if (!error) return tl::make_unexpected(error.error());
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    const std::string now = utc_now_text();
    auto done = pool->execute(
        "UPDATE offline_sale SET status='pending', attempts=attempts+1, last_error=?, last_attempt_at=? "
        "WHERE local_id=?",
        {*error, now, *local_id});
    if (!done) return tl::make_unexpected(done.error());
    return null_json();
}

CommandResult pos_fail_exhausted(const CommandEnv& env, const ArgsObject& /*args*/) {
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    auto changed = pool->execute(
        "UPDATE offline_sale SET status='failed', "
        "last_error = COALESCE(NULLIF(TRIM(last_error), ''), 'Máximo de intentos de sincronización "
        "alcanzado') "
        "WHERE status='pending' AND attempts >= 10");
    if (!changed) return tl::make_unexpected(changed.error());
    return std::to_string(*changed);
}

CommandResult pos_count_status(const CommandEnv& env, const ArgsObject& /*args*/) {
    auto pool = require_pool(env.db);
    if (!pool) return tl::make_unexpected(pool.error());
    // One index seek per status, in one statement so the four counts are one snapshot.
    auto row = pool->fetch_one(
        "SELECT (SELECT COUNT(*) FROM offline_sale WHERE status='pending') AS pending, "
        "(SELECT COUNT(*) FROM offline_sale WHERE status='syncing') AS syncing, "
        "(SELECT COUNT(*) FROM offline_sale WHERE status='synced') AS synced, "
        "(SELECT COUNT(*) FROM offline_sale WHERE status='failed') AS failed");
    if (!row) return tl::make_unexpected(row.error());
    SaleCountsDto counts;
    counts.pending = row->int64("pending").value_or(0);
    counts.syncing = row->int64("syncing").value_or(0);
    counts.synced = row->int64("synced").value_or(0);
    counts.failed = row->int64("failed").value_or(0);
    return counts.to_json();
}

}  // namespace quillmark_lib::commands
