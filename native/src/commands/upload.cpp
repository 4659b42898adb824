// commands::upload: upload locking and outcomes of stored sales.
//
// Invariant: a sale is handed out by at most one lock call. The pick, the marks (which
// re-check status='pending') and the read-back of a lock run in one write transaction, so
// a concurrent lock either sees the sale already 'syncing' or waits for the commit.
#include "commands/commands.hpp"
#include "commands/records.hpp"
#include "commands/sale_rows.hpp"
#include "common/outbox/attempts.hpp"
#include "lib/log.hpp"

namespace quillmark_lib::commands {

namespace {
// The attempt limit as SQL text: a statement stays one constant text per command.
const std::string max_attempts(common::outbox::max_upload_attempts_sql);

// error_kind: what a kept error says before its details ("HTTP 503", "Red"): the details can
// hold the shop's or the browser's words about a customer, and stay out of the log.
std::string error_kind(std::string_view error) {
    constexpr std::size_t longest = 60;
    auto kind = error.substr(0, error.find(':'));
    if (kind.size() > longest) kind = kind.substr(0, longest);
    return std::string(kind);
}
}  // namespace

CommandResult pos_lock_pending(const CommandEnv& env, const ArgsObject& args) {
    auto limit = QM_TRY(read_i64(args, "limit"));
    auto pool = QM_TRY(require_pool(env.db));
    auto tx = QM_TRY(pool.begin());
    auto picked =
        QM_TRY(tx.fetch_all("SELECT local_id FROM offline_sale WHERE status='pending' AND attempts < " +
                                max_attempts + " ORDER BY created_at ASC LIMIT ?",
                            {limit}));
    db::Params ids;
    ids.reserve(picked.size());
    for (const auto& row : picked) {
        auto id = QM_TRY(local_id_from_row(row));
        ids.emplace_back(std::move(id));
    }
    if (ids.empty()) {
        QM_TRY_VOID(tx.commit());
        return std::string("[]");
    }
    log::info(log::upload_target, "subida: {} ventas tomadas para subir", ids.size());
    const std::string now = utc_now_text();
    for (const auto& id : ids) {
        QM_TRY_VOID(
            tx.execute("UPDATE offline_sale SET status='syncing', last_attempt_at=? WHERE local_id=? AND "
                       "status='pending'",
                       {now, id}));
    }
    auto rows = QM_TRY(tx.fetch_all(std::string(sale_select) + " WHERE local_id IN (" +
                                        placeholders(ids.size()) + ") ORDER BY created_at ASC",
                                    ids));
    auto answer = sales_json(rows);
    if (!answer) return answer;
    QM_TRY_VOID(tx.commit());
    return answer;
}

CommandResult pos_lock_one(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = QM_TRY(read_text(args, "localId"));
    auto pool = QM_TRY(require_pool(env.db));
    auto tx = QM_TRY(pool.begin());
    const std::string now = utc_now_text();
    auto marked = QM_TRY(tx.execute(
        "UPDATE offline_sale SET status='syncing', last_attempt_at=? WHERE local_id=? AND status='pending' "
        "AND attempts < " +
            max_attempts,
        {now, local_id}));
    if (marked == 0) {
        QM_TRY_VOID(tx.commit());
        return null_json();
    }
    auto row = QM_TRY(tx.fetch_optional(std::string(sale_select) + " WHERE local_id=?", {local_id}));
    std::optional<OfflineSaleDto> sale;
    if (row) {
        auto read = QM_TRY(offline_sale_from_row(*row));
        sale = std::move(read);
    }
    QM_TRY_VOID(tx.commit());
    return to_json_optional(sale);
}

CommandResult pos_release_lock(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = QM_TRY(read_text(args, "localId"));
    auto pool = QM_TRY(require_pool(env.db));
    auto released = QM_TRY(pool.execute(
        "UPDATE offline_sale SET status='pending' WHERE local_id=? AND status='syncing'", {local_id}));
    if (released > 0) log::info(log::upload_target, "venta {} vuelve a la cola sin subir", local_id);
    return null_json();
}

CommandResult pos_mark_synced(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = QM_TRY(read_text(args, "localId"));
    auto server_invoice_id = QM_TRY(read_opt_text(args, "serverInvoiceId"));
    auto server_invoice_number = QM_TRY(read_opt_text(args, "serverInvoiceNumber"));
    auto seller_name = QM_TRY(read_opt_text(args, "sellerName"));
    auto pool = QM_TRY(require_pool(env.db));
    auto marked = QM_TRY(pool.execute(
        "UPDATE offline_sale SET status='synced', server_invoice_id=?, "
        "server_invoice_number = COALESCE(?, server_invoice_number), seller_name = COALESCE(?, seller_name) "
        "WHERE local_id=?",
        {server_invoice_id, server_invoice_number, seller_name, local_id}));
    if (marked > 0)
        log::info(log::upload_target, "venta {} sincronizada (factura {})", local_id,
                  server_invoice_number.value_or("sin número"));
    return null_json();
}

CommandResult pos_mark_failed(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = QM_TRY(read_text(args, "localId"));
    auto reason = QM_TRY(read_text(args, "reason"));
    auto pool = QM_TRY(require_pool(env.db));
    const std::string now = utc_now_text();
    auto marked = QM_TRY(pool.execute(
        "UPDATE offline_sale SET status='failed', last_error=?, last_attempt_at=? WHERE local_id=?",
        {reason, now, local_id}));
    if (marked > 0) log::warn(log::upload_target, "venta {} fallida: {}", local_id, error_kind(reason));
    return null_json();
}

CommandResult pos_bump_attempts(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = QM_TRY(read_text(args, "localId"));
    auto error = QM_TRY(read_text(args, "error"));
    auto pool = QM_TRY(require_pool(env.db));
    const std::string now = utc_now_text();
    auto bumped = QM_TRY(pool.execute(
        "UPDATE offline_sale SET status='pending', attempts=attempts+1, last_error=?, last_attempt_at=? "
        "WHERE local_id=?",
        {error, now, local_id}));
    if (bumped > 0)
        log::warn(log::upload_target, "venta {} sin subir, queda en cola: {}", local_id, error_kind(error));
    return null_json();
}

CommandResult pos_fail_exhausted(const CommandEnv& env, const ArgsObject& /*args*/) {
    auto pool = QM_TRY(require_pool(env.db));
    auto changed = QM_TRY(pool.execute(
        "UPDATE offline_sale SET status='failed', "
        "last_error = COALESCE(NULLIF(TRIM(last_error), ''), 'Máximo de intentos de sincronización "
        "alcanzado') "
        "WHERE status='pending' AND attempts >= " +
        max_attempts));
    if (changed > 0) log::warn(log::upload_target, "{} ventas fallidas por máximo de intentos", changed);
    return std::to_string(changed);
}

CommandResult pos_count_status(const CommandEnv& env, const ArgsObject& /*args*/) {
    auto pool = QM_TRY(require_pool(env.db));
    const auto counts = QM_TRY(read_sale_counts(pool));
    return counts.to_json();
}

}  // namespace quillmark_lib::commands
