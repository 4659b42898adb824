// commands::upload: upload locking and outcomes of stored sales.
//
// Bodies not written yet read their arguments (so argument errors are exact already) and
// answer that they are not available yet.
#include "commands/commands.hpp"

namespace quillmark_lib::commands {

CommandResult pos_lock_pending(const CommandEnv& env, const ArgsObject& args) {
    auto limit = read_i64(args, "limit");
    if (!limit) return tl::make_unexpected(limit.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_lock_pending");
}

CommandResult pos_lock_one(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_lock_one");
}

CommandResult pos_release_lock(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_release_lock");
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
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_mark_synced");
}

CommandResult pos_mark_failed(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    auto reason = read_text(args, "reason");
    if (!reason) return tl::make_unexpected(reason.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_mark_failed");
}

CommandResult pos_bump_attempts(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    auto error = read_text(args, "error");
    if (!error) return tl::make_unexpected(error.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_bump_attempts");
}

CommandResult pos_fail_exhausted(const CommandEnv& env, const ArgsObject& /*args*/) {
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_fail_exhausted");
}

CommandResult pos_count_status(const CommandEnv& env, const ArgsObject& /*args*/) {
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_count_status");
}

}  // namespace quillmark_lib::commands
