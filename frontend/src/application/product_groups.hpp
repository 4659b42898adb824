// product_groups: the shop's product groups, as the sale screen filters its grid by them.
#pragma once

#include "infrastructure/api/product_group_api.hpp"

namespace quillmark_ui::application::product_groups {

using infrastructure::api::product_group_api::PosProductGroup;

}  // namespace quillmark_ui::application::product_groups
