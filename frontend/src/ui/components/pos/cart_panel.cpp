#include "ui/components/pos/cart_panel.hpp"

#include <vector>

#include "state/app_state.hpp"
#include "toolkit/dom/control.hpp"
#include "toolkit/dom/tags.hpp"
#include "ui/components/pos/cart_item_row.hpp"

namespace quillmark_ui::ui::components::pos::cart_panel {

using namespace toolkit::dom;

Node CartPanel() {
    auto ctx = state::app_state::expect_pos_context();
    return dynamic([ctx] {
        auto cart = ctx.tabs.active_cart();
        if (cart.lines.empty())
            return div(cls("flex flex-col items-center justify-center gap-1 py-12 text-center"),
                       p(cls("text-slate-600 font-medium"), "El carrito está vacío"),
                       p(cls("text-sm text-slate-400"), "Escanea o selecciona productos"));
        std::vector<Node> rows;
        rows.reserve(cart.lines.size());
        for (auto& line : cart.lines) rows.push_back(cart_item_row::CartItemRow(std::move(line)));
        return div(cls("flex flex-col gap-2"), std::move(rows));
    });
}

}  // namespace quillmark_ui::ui::components::pos::cart_panel
