// product_group_api: the product-group request and its answer (see product_group_api.hpp).
#include "infrastructure/api/product_group_api.hpp"
#include "core/order.hpp"

#include <algorithm>

#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::product_group_api {

using core::PosError;

// Fetches a tenant's product groups and turns them into the filters shown for a sale. The URL
// comes first, then the GET, then read_groups, which decodes the rows, keeps the active ones,
// sorts them and strips the fields needed just for that work.
std::optional<std::string> groups_url(std::string_view base_url, const Uuid& tenant_id) {
    if (base_url.empty()) return std::nullopt;
    return join_url(base_url, "/api/productgroup/tenant/" + tenant_id.to_string() + "/active");
}

Result<std::vector<PosProductGroup>> read_groups(Result<std::string> answer) {
    QM_TRY_VOID(answer);
    auto groups = core::record::from_json<std::vector<ProductGroupDto>>(*answer);
    if (!groups) return tl::unexpected(PosError::invalid_response(std::move(groups).error()));
    std::vector<ProductGroupDto> active;
    for (auto& g : *groups)
        if (g.is_active) active.push_back(std::move(g));
    // Rows (2, "B"), (1, "Z"), (2, "A") come out as Z, A, B. Names compare byte by byte, so "Zumo"
    // sorts before "agua".
    core::order::stable_sort(active, [](const ProductGroupDto& a, const ProductGroupDto& b) {
        if (a.sort_order != b.sort_order) return a.sort_order < b.sort_order;
        return a.name < b.name;
    });
    std::vector<PosProductGroup> out;
    out.reserve(active.size());
    for (auto& g : active) out.push_back({g.product_group_id, std::move(g.name), std::move(g.color)});
    return out;
}

Task<Result<std::vector<PosProductGroup>>> fetch_active_product_groups(http_client::ApiEnv env,
                                                                       Uuid tenant_id) {
    auto url = groups_url(env.base_url(), tenant_id);
    // A missing server address counts as success with no groups, not as an error, so a caller
    // cannot tell it from a shop without active groups.
    if (!url) co_return std::vector<PosProductGroup>{};
    auto getting = http_client::get_text_credentials(env, std::move(*url));
    co_return read_groups(co_await std::move(getting));
}

}  // namespace quillmark_ui::infrastructure::api::product_group_api
