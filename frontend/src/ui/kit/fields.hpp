// fields: the inputs a form repeats, each owning its class strings: the text field, the money
// field, the quantity field and the select, captioned or named by their placeholder, and the
// error line under a field. A view names the cell a field edits and what Enter or a typed
// text does; it writes no input markup of its own.
// Invariant: a field shows its cell's text as typed; nothing here rewrites it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/dom/controlled.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/kit/money_field.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::kit {

// FieldLook: Compact for a search or a filter (small text, the small caption); Form for the
// fields of a dialog's or a page's form.
enum class FieldLook { Compact, Form };

struct TextFieldProps {
    Text label = {};  // the caption above the field; none: the placeholder names it
    toolkit::reactive::Signal<std::string> value;
    const char* placeholder = nullptr;
    const char* type = "text";        // "date" for a day
    const char* inputmode = nullptr;  // "decimal" for a typed number
    int rows = 0;                     // above 0: a text area of that many rows
    FieldLook look = FieldLook::Compact;
    bool required = false;              // the caption says so with a red mark
    toolkit::Fn<void()> on_enter = {};  // Enter in the field (the form's own submit is not run)
};
// TextField: a text input bound to `value`.
toolkit::dom::Node TextField(TextFieldProps props);

struct MoneyFieldProps {
    Text label = {};
    MoneyFieldState field;
    const char* placeholder = nullptr;
    FieldLook look = FieldLook::Compact;
};
// MoneyField: an amount typed as the cashier writes it; the reader's message shows under it
// while the text is not an amount.
toolkit::dom::Node MoneyField(MoneyFieldProps props);

struct QuantityFieldProps {
    Text label;
    toolkit::reactive::Signal<std::string> value;
    toolkit::Fn<void(std::string)> on_input = {};  // the typed text, after the cell took it
    toolkit::Fn<std::optional<std::string>()> error = {};
};
// QuantityField: the short right-aligned field of a list row, its caption beside it.
toolkit::dom::Node QuantityField(QuantityFieldProps props);

struct SelectProps {
    Text label = {};
    toolkit::reactive::Signal<std::string> value;
    toolkit::Fn<std::vector<toolkit::dom::SelectOption>()> options;
    const char* name = nullptr;  // the accessible name when there is no caption
    FieldLook look = FieldLook::Compact;
    bool required = false;
    Text hint = {};  // a line under the caption: what the choice does or does not decide
};
// Select: one choice among `options`.
toolkit::dom::Node Select(SelectProps props);

// FieldError: `message` under a field while it answers one.
toolkit::dom::Node FieldError(toolkit::Fn<std::optional<std::string>()> message);

}  // namespace quillmark_ui::ui::kit
