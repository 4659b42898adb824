// commands::catalog: the offline catalogue cache.
//
// Bodies not written yet read their arguments (so argument errors are exact already) and
// answer that they are not available yet.
#include "commands/commands.hpp"
#include "commands/records.hpp"

namespace quillmark_lib::commands {

CommandResult pos_catalog_all(const CommandEnv& env, const ArgsObject& /*args*/) {
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_catalog_all");
}

CommandResult pos_catalog_replace(const CommandEnv& env, const ArgsObject& args) {
    auto products = read_with(args, "products", decode_products);
    if (!products) return tl::make_unexpected(products.error());
    auto etag = read_opt_text(args, "etag");
    if (!etag) return tl::make_unexpected(etag.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_catalog_replace");
}

CommandResult pos_catalog_touch(const CommandEnv& env, const ArgsObject& /*args*/) {
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_catalog_touch");
}

CommandResult pos_catalog_meta(const CommandEnv& env, const ArgsObject& /*args*/) {
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_catalog_meta");
}

CommandResult pos_catalog_invalidate_for_tenant(const CommandEnv& env, const ArgsObject& args) {
    auto tenant_id = read_text(args, "tenantId");
    if (!tenant_id) return tl::make_unexpected(tenant_id.error());
    if (auto pool = require_pool(env.db); !pool) return tl::make_unexpected(pool.error());
    return not_available_yet("pos_catalog_invalidate_for_tenant");
}

}  // namespace quillmark_lib::commands
