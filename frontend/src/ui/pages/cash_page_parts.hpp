// cash_page_parts: what the expenses and cash receipts pages share: their heading and
// buttons, table styling and frame, the row actions (print, correct, void), the void
// confirmation, error banners and the compact-layout wrapper.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/cash_dialog_parts.hpp"

namespace quillmark_ui::ui::pages::cash_page_parts {

// voided: the status of a voided expense, refund or receipt.
inline constexpr std::int32_t voided = 2;
// no_shift: the page error without an open shift; it also disables the new-record button.
inline constexpr const char* no_shift = "No hay turno activo.";

inline constexpr const char* page_class = "relative w-full max-w-6xl mx-auto px-4 py-5 flex flex-col gap-4";
inline constexpr const char* card_class =
    "bg-white rounded-2xl shadow-sm border border-slate-200 p-4 flex flex-col gap-2";
inline constexpr const char* table_card_class =
    "bg-white rounded-2xl shadow-sm border border-slate-200 overflow-x-auto";
inline constexpr const char* total_card_class =
    "bg-white rounded-2xl shadow-sm border border-slate-200 px-4 py-3 flex items-center justify-between "
    "gap-3";
inline constexpr const char* head_row_class =
    "bg-slate-50 text-left text-xs uppercase tracking-wide text-slate-500";
inline constexpr const char* head_class = "px-3 py-2 font-medium";
inline constexpr const char* wide_head_class = "px-3 py-2 font-medium hidden md:table-cell";
inline constexpr const char* row_class = "border-t border-slate-100 align-top";
inline constexpr const char* voided_row_class = "border-t border-slate-100 align-top opacity-50 line-through";
inline constexpr const char* cell_class = "px-3 py-2 text-slate-700 break-words";
inline constexpr const char* wide_cell_class = "px-3 py-2 text-slate-700 break-words hidden md:table-cell";
inline constexpr const char* amount_cell_class = "px-3 py-2 font-semibold text-slate-900 whitespace-nowrap";
// The actions stay at the right edge while a table wider than the window scrolls under them.
inline constexpr const char* actions_head_class = "px-3 py-2 font-medium sticky right-0 bg-slate-50";
inline constexpr const char* actions_cell_class = "px-3 py-2 sticky right-0 bg-white";
inline constexpr const char* primary_button_class =
    "px-4 py-2 rounded-lg bg-indigo-600 text-white text-sm font-semibold hover:bg-indigo-700 "
    "disabled:opacity-50";
inline constexpr const char* secondary_button_class =
    "px-4 py-2 rounded-lg border border-slate-300 bg-white text-slate-700 text-sm hover:bg-slate-50 "
    "disabled:opacity-50";
inline constexpr const char* input_class =
    "flex-1 min-w-0 rounded-lg border border-slate-300 px-3 py-2 text-sm focus:outline-none focus:ring-2 "
    "focus:ring-indigo-500";

// or_dash: the text, "—" when missing.
std::string or_dash(const std::optional<std::string>& text);
// with_detail: the name ("—" when missing) with the detail under it in small type when present.
toolkit::dom::Node with_detail(const std::optional<std::string>& name,
                               const std::optional<std::string>& detail);
// row_actions: "Imprimir" always; "Corregir" and "Anular", or "Anulado" for a voided record.
toolkit::dom::Node row_actions(bool voided, toolkit::Fn<void()> on_print, toolkit::Fn<void()> on_correct,
                               toolkit::Fn<void()> on_void);
// error_banner: the text in a red box while set (the cash dialogs' own).
using components::pos::cash_dialog_parts::error_banner;
// page_heading: the title and its line on the left, `actions` on the right.
toolkit::dom::Node page_heading(const char* title, const char* subtitle,
                                std::vector<toolkit::dom::Node> actions);
// back_to_pos_button: "Volver al POS".
toolkit::dom::Node back_to_pos_button();
// new_record_button: the primary button, disabled while the page error is `no_shift`.
toolkit::dom::Node new_record_button(const char* label,
                                     toolkit::reactive::Signal<std::optional<std::string>> page_error,
                                     toolkit::Fn<void()> on_click);
// page_status: the loading overlay with `loading_text`, then the page's and the actions' errors.
toolkit::dom::Node page_status(toolkit::reactive::Signal<bool> loading, const char* loading_text,
                               toolkit::reactive::Signal<std::optional<std::string>> page_error,
                               toolkit::reactive::Signal<std::optional<std::string>> action_error);
// record_table: the table in its card, the head row of `head_cells` over `bodies`.
toolkit::dom::Node record_table(std::vector<toolkit::dom::Node> head_cells,
                                std::vector<toolkit::dom::Node> bodies);
// empty_row: one row across `colspan` columns saying `text` while `when` holds.
toolkit::dom::Node empty_row(toolkit::Fn<bool()> when, const char* colspan, const char* text);

struct VoidConfirmProps {
    toolkit::reactive::Signal<bool> open;
    toolkit::Fn<std::string()> title;
    toolkit::Fn<std::string()> body;
    toolkit::reactive::Signal<std::optional<std::string>> action_error;
    toolkit::reactive::Signal<bool> busy;
    toolkit::Fn<void()> on_confirm;
    toolkit::Fn<void()> on_cancel;  // after the dialog is closed
};
// VoidConfirm: the "Anular" confirmation; a failed void's error is told under the body,
// since the page's banner lies under the dialog.
toolkit::dom::Node VoidConfirm(VoidConfirmProps props);

// compact_aware_page: in the compact layout, the page in a full-height scrolling column.
toolkit::dom::Node compact_aware_page(toolkit::Fn<toolkit::dom::Node()> body);

}  // namespace quillmark_ui::ui::pages::cash_page_parts
