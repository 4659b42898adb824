// product_group_api: the shop's active product groups, the sale screen's filters, in
// display order (sort order, then name; the server's order among equals).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/record.hpp"
#include "core/uuid.hpp"
#include "infrastructure/api/http_client.hpp"

namespace quillmark_ui::infrastructure::api::product_group_api {

using core::Result;
using core::Uuid;

struct ProductGroupDto {
    Uuid product_group_id;
    std::string name;
    std::optional<std::string> color;
    std::int32_t sort_order = 0;
    bool is_active = false;
    static constexpr auto fields() {
        using namespace core::record;
        using D = ProductGroupDto;
        return std::tuple{required("productGroupId", &D::product_group_id), required("name", &D::name),
                          optional("color", &D::color), required("sortOrder", &D::sort_order),
                          required("isActive", &D::is_active)};
    }
};

// PosProductGroup: one filter of the sale screen.
struct PosProductGroup {
    Uuid id;
    std::string name;
    std::optional<std::string> color;
    friend bool operator==(const PosProductGroup&, const PosProductGroup&) = default;
};

// groups_url: none when there is no server address (then nothing is sent).
std::optional<std::string> groups_url(std::string_view base_url, const Uuid& tenant_id);
// read_groups: the answer's active groups in display order.
Result<std::vector<PosProductGroup>> read_groups(Result<std::string> answer);

Task<Result<std::vector<PosProductGroup>>> fetch_active_product_groups(http_client::ApiEnv env,
                                                                       Uuid tenant_id);

}  // namespace quillmark_ui::infrastructure::api::product_group_api
