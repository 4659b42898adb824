// order_edit_section: the "Editar orden" part of the fulfilment dialog: the search and scan
// field, its feedback, the matching products, the lines being edited (quantity, removal)
// and "Guardar cambios". It holds no state of its own: the dialog owns every cell and the
// save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/cart.hpp"
#include "domain/product.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/order_edit_rules.hpp"

namespace quillmark_ui::ui::components::pos::order_edit_section {

using toolkit::reactive::Signal;

struct OrderEditSectionProps {
    toolkit::Fn<std::vector<domain::product::CatalogProduct>()> catalog;
    Signal<std::vector<domain::cart::CartLine>> lines;
    Signal<std::string> search;
    Signal<std::uint64_t> focus_counter;
    Signal<std::optional<order_edit_rules::EditFeedback>> feedback;
    toolkit::Fn<bool()> saving;
    toolkit::Fn<void()> on_save;
};

toolkit::dom::Node OrderEditSection(OrderEditSectionProps props);

}  // namespace quillmark_ui::ui::components::pos::order_edit_section
