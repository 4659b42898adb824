// shell_parts: what both page shells draw alike: the company-logo dialog, the cashier and
// warehouse texts, the section links of their menus.
#pragma once

#include <string>

#include "state/app_state.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::layouts::shell_parts {

// LogoDialog: "Logo de empresa" while `open` holds; the backdrop and "Cerrar" close it.
toolkit::dom::Node LogoDialog(state::app_state::PosContext ctx, toolkit::reactive::Signal<bool> open);

// cashier_name: the session's display name, or "—".
std::string cashier_name(const state::app_state::PosContext& ctx);
// warehouse_label: the active cart's warehouse as the session names it, or "—".
std::string warehouse_label(const state::app_state::PosContext& ctx);

// SectionLinks: the visible sections as menu rows, the current one highlighted;
// `on_choose` runs before the navigation.
toolkit::dom::Node SectionLinks(state::app_state::PosContext ctx, toolkit::Fn<void()> on_choose);

// menu_button_class / plain_button_class: the shells' button looks.
inline constexpr const char* header_button_class =
    "rounded-lg border border-slate-200 bg-white px-3 py-1.5 text-sm font-medium text-slate-700 "
    "hover:bg-slate-50 disabled:opacity-50";
inline constexpr const char* menu_row_class =
    "pos-touch-target flex w-full items-center gap-3 rounded-lg px-3 py-2 text-left text-sm font-medium";

}  // namespace quillmark_ui::ui::layouts::shell_parts
