/*
 * Builds a dialog with one button per warehouse and a cancel button. A choice is passed to the
 * caller's on_select with the warehouse id; Escape and the cancel button both end in on_cancel.
 * Labels are paired with warehouses by position.
 */
#include "ui/components/pos/warehouse_picker_modal.hpp"

#include <memory>

#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/kit/dialog.hpp"

namespace quillmark_ui::ui::components::pos::warehouse_picker_modal {

using namespace toolkit::dom;

// The label list may be shorter than the warehouse list. With two labels, index 2 falls back to
// "Bodega 3", counted from one for the reader.
std::string warehouse_label(const std::vector<std::string>& labels, std::size_t index) {
    if (index < labels.size()) return labels[index];
    return "Bodega " + std::to_string(index + 1);
}

Node WarehousePickerModal(WarehousePickerModalProps props) {
    // The handlers run long after this function returns, so they share ownership of the props.
    auto m = std::make_shared<WarehousePickerModalProps>(std::move(props));
    auto options = kit::dialog_options({.on_escape = [m] { m->on_cancel(); }});
    return modal(std::move(options), [m] {
        std::vector<Node> choices;
        // With no warehouses the loop adds nothing and the dialog offers just the cancel button.
        for (std::size_t i = 0; i < m->warehouses.size(); ++i)
            choices.push_back(button(attr("type", "button"),
                                     cls("w-full text-left px-4 py-3 rounded-xl border border-slate-200 "
                                         "text-slate-800 hover:bg-indigo-50 hover:border-indigo-300"),
                                     on("click", [m, id = m->warehouses[i]] { m->on_select(id); }),
                                     warehouse_label(m->warehouse_labels, i)));
        return Node::fragment({
            h2(cls("text-lg font-semibold text-slate-900"), "Selecciona bodega"),
            p(cls("text-sm text-slate-600"),
              "Elige la bodega desde la que saldrá el inventario de esta venta."),
            div(cls("flex flex-col gap-2 max-h-[50vh] overflow-y-auto"), std::move(choices)),
            button(attr("type", "button"),
                   cls("px-4 py-2 rounded-lg border border-slate-300 text-slate-700 self-end"),
                   on("click", [m] { m->on_cancel(); }), "Cancelar"),
        });
    });
}

}  // namespace quillmark_ui::ui::components::pos::warehouse_picker_modal
