// controlled: form fields bound both ways to a cell. Typing sets the cell; a set of the cell
// writes the field, but only when the text differs from what the field shows, so the
// caret is never moved under the user's fingers.
// Invariant: the field shows the cell's value after every render; the cell changes only
// by the program or by the user's input, never by the binding itself.
#pragma once

#include <string>
#include <vector>

#include "toolkit/dom/element.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace toolkit::dom {

struct ValueBinding {
    reactive::Signal<std::string> cell;
};
struct CheckedBinding {
    reactive::Signal<bool> cell;
};

// SelectOption: one choice of a select.
struct SelectOption {
    std::string value;
    std::string label;
    bool operator==(const SelectOption&) const = default;
};
struct SelectBinding {
    reactive::Signal<std::string> cell;
    toolkit::Fn<std::vector<SelectOption>()> options;
};

// bind_value: an input's or textarea's text, kept in `cell` as typed.
inline ValueBinding bind_value(reactive::Signal<std::string> cell) {
    return {std::move(cell)};
}
// bind_checked: a checkbox's checked state.
inline CheckedBinding bind_checked(reactive::Signal<bool> cell) {
    return {std::move(cell)};
}
// bind_select: a select's options (which may change) and its value. A value that is not
// among the options stays in the cell and selects nothing; it is selected again as soon as
// an option with that value appears.
template <class F>
SelectBinding bind_select(reactive::Signal<std::string> cell, F options) {
    return {std::move(cell), toolkit::Fn<std::vector<SelectOption>()>(std::move(options))};
}

}  // namespace toolkit::dom
