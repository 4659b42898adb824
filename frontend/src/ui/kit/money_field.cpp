/*
 * Pairs a text cell with an amount derived through the shared reader.
 */
#include "ui/kit/money_field.hpp"

#include <utility>

#include "core/error.hpp"
#include "core/money.hpp"

namespace quillmark_ui::ui::kit {

core::TextResult<core::Decimal> read_amount(std::string_view text) {
    return core::money::read_typed_amount(text);
}

MoneyFieldState money_field(std::string initial) {
    auto text = toolkit::reactive::create_signal(std::move(initial));
    // `get()` inside the memo tracks the cell, so editing the text re-reads the amount.
    auto amount = toolkit::reactive::create_memo([text] { return read_amount(text.get()); });
    return MoneyFieldState{text, amount};
}

}  // namespace quillmark_ui::ui::kit
