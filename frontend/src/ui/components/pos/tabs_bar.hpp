// tabs_bar: the open carts ("cuentas") of the shift as chips: switch, rename with a double
// click, close (asking first while the cart holds products) and open a new one.
#pragma once

#include <memory>
#include <optional>

#include "application/sale_tabs.hpp"
#include "core/uuid.hpp"
#include "state/app_state.hpp"
#include "state/tabs_state.hpp"
#include "state/till_selector.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::tabs_bar {

// TabChipProps: `tab` is the list row's live chip (what the bar shows of its tab); `editing_id` is the bar's
// rename cell, shared by every chip, so at most one chip is in rename mode; `tabs` opens and closes tabs.
struct TabChipProps {
    toolkit::reactive::ReadSignal<state::till_selector::TabChip> tab;
    toolkit::reactive::Signal<std::optional<core::Uuid>> editing_id;
    state::app_state::PosContext ctx;
    std::shared_ptr<application::sale_tabs::SaleTabs> tabs;
};

using state::till_selector::tab_item_count;

// TabChip: the label (or its rename field), "{count} ít · {total}" and the close button.
toolkit::dom::Node TabChip(TabChipProps props);

// TabsBar: one chip per open tab in list order, then "+ Nueva cuenta".
toolkit::dom::Node TabsBar();

}  // namespace quillmark_ui::ui::components::pos::tabs_bar
