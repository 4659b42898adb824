// category_filter: the row of product-group chips under the search field. An empty
// selection means every group; several groups may be chosen at once.
#pragma once

#include <vector>

#include "application/product_groups.hpp"
#include "core/uuid.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::category_filter {

using application::product_groups::PosProductGroup;

struct ProductGroupFilterProps {
    toolkit::Fn<std::vector<PosProductGroup>()> groups;
    toolkit::reactive::Signal<std::vector<core::Uuid>> selected;  // written by the chips
};

// toggle_group: the selection with `id` removed when present, else appended.
std::vector<core::Uuid> toggle_group(std::vector<core::Uuid> selected, const core::Uuid& id);

toolkit::dom::Node ProductGroupFilter(ProductGroupFilterProps props);

}  // namespace quillmark_ui::ui::components::pos::category_filter
