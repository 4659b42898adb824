// commands::sales_outbox: the sales outbox: storing, listing, discarding and re-queueing sales.
//
// Bodies not written yet read their arguments (so argument errors are exact already) and
// answer that they are not available yet.
#include "commands/commands.hpp"
#include "commands/records.hpp"

namespace quillmark_lib::commands {

CommandResult pos_save_sale(const CommandEnv& env, const ArgsObject& args) {
    auto sale = read_record<NewOfflineSaleDto>(args, "sale");
    if (!sale) return tl::make_unexpected(sale.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_save_sale");
}

CommandResult pos_delete_sale(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_delete_sale");
}

CommandResult pos_list_by_shift(const CommandEnv& env, const ArgsObject& args) {
    auto shift_id = read_text(args, "shiftId");
    if (!shift_id) return tl::make_unexpected(shift_id.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_list_by_shift");
}

CommandResult pos_list_failed(const CommandEnv& env, const ArgsObject& args) {
    auto limit = read_i64(args, "limit");
    if (!limit) return tl::make_unexpected(limit.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_list_failed");
}

CommandResult pos_requeue_failed(const CommandEnv& env, const ArgsObject& args) {
    auto local_id = read_text(args, "localId");
    if (!local_id) return tl::make_unexpected(local_id.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_requeue_failed");
}

}  // namespace quillmark_lib::commands
