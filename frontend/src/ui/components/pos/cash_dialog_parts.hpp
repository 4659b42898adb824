// cash_dialog_parts: the cash-movement dialog the expense and receipt dialogs both are (its
// frame, title and line, error box, fields and footer), and the parts their fields share:
// the captions, the text fields and the warehouse choice.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "toolkit/dom/dialog.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::cash_dialog_parts {

// ascii_lower: `text` with A–Z lowered (the lists' searches ignore ASCII case only).
std::string ascii_lower(std::string_view text);

// caption: a field's name, with a red " *" when it is required.
toolkit::dom::Node caption(const char* text, bool required);

// text_field: a captioned text input bound to `value`, with its placeholder when given and
// the decimal keyboard for amounts.
toolkit::dom::Node text_field(const char* caption_text, bool required,
                              toolkit::reactive::Signal<std::string> value, const char* placeholder = nullptr,
                              bool decimal = false);

// warehouse_field: "Bodega" as a select over `warehouses` (read reactively), shown only
// when there are two or more.
toolkit::dom::Node warehouse_field(toolkit::reactive::Signal<std::optional<core::Uuid>> warehouse_id,
                                   toolkit::Fn<std::vector<domain::auth::PosWarehouseConfig>()> warehouses);

// on_open: the toolkit's (dom/dialog.hpp).
using toolkit::dom::on_open;

struct CashMovementDialogProps {
    toolkit::Fn<bool()> is_open;
    kit::Text title;
    kit::Text subtitle;
    toolkit::Fn<std::optional<std::string>()> error;
    toolkit::Fn<std::vector<toolkit::dom::Node>()> fields;  // under the error, built when it opens
    toolkit::Fn<bool()> busy;                               // both footer buttons disabled while true
    toolkit::Fn<void()> on_cancel;
    kit::Text submit_label;
    toolkit::Fn<void()> save;  // the form was submitted
};
// CashMovementDialog: while open, a form in the dialogs' frame (a bottom sheet on narrow
// screens, a centred box on wide ones, hidden when printing): the title and its line, the
// error, the fields, then "Cancelar" and the submit button.
toolkit::dom::Node CashMovementDialog(CashMovementDialogProps props);

}  // namespace quillmark_ui::ui::components::pos::cash_dialog_parts
