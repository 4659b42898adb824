// cash_dialog_parts: what the expense and receipt dialogs draw alike: the field captions,
// the warehouse choice, the error box, the dialog frame with its opening and the footer
// buttons.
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

namespace quillmark_ui::ui::components::pos::cash_dialog_parts {

// ascii_lower: `text` with A–Z lowered (the lists' searches ignore ASCII case only).
std::string ascii_lower(std::string_view text);

// caption: a field's name, with a red " *" when it is required.
toolkit::dom::Node caption(const char* text, bool required);

// error_banner: the dialog's error in a red box while set.
toolkit::dom::Node error_banner(toolkit::reactive::Signal<std::optional<std::string>> error);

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

// dialog_form: while `is_open`, a form of `content` in the dialogs' frame (a bottom sheet
// on narrow screens, a centred box on wide ones, hidden when printing); submitting it runs
// `save`.
toolkit::dom::Node dialog_form(toolkit::Fn<bool()> is_open, toolkit::Fn<void()> save,
                               toolkit::Fn<std::vector<toolkit::dom::Node>()> content);

// dialog_footer: "Cancelar" and the submit button showing `submit_label`; both disabled
// while busy.
toolkit::dom::Node dialog_footer(toolkit::reactive::Signal<bool> busy, toolkit::Fn<void()> on_cancel,
                                 toolkit::Fn<std::string()> submit_label);

}  // namespace quillmark_ui::ui::components::pos::cash_dialog_parts
