// warehouse_picker_modal: the choice of the warehouse a sale's stock leaves from. The sale
// screen decides when it opens and what the choice does.
#pragma once

#include <string>
#include <vector>

#include "core/uuid.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::warehouse_picker_modal {

struct WarehousePickerModalProps {
    std::vector<core::Uuid> warehouses;
    std::vector<std::string> warehouse_labels;  // same order; may be shorter
    toolkit::Fn<void(core::Uuid)> on_select;
    toolkit::Fn<void()> on_cancel;
};

// warehouse_label: the label at the same place, else "Bodega {}" with the 1-based place.
std::string warehouse_label(const std::vector<std::string>& labels, std::size_t index);

toolkit::dom::Node WarehousePickerModal(WarehousePickerModalProps props);

}  // namespace quillmark_ui::ui::components::pos::warehouse_picker_modal
