// money_field: the state of a typed money field, and the one amount reader every money field
// shares (Colombian grouping: "50.000" is fifty thousand on every screen). The cell holds the
// text exactly as typed (so "1." stays "1." while the cashier types "1.5"); the amount is
// derived from it, never written back into the text.
#pragma once

#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/decimal.hpp"
#include "core/error.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::kit {

// read_amount: what a typed `text` means as an amount (blank reads as zero), or the message
// to show under the field.
core::TextResult<core::Decimal> read_amount(std::string_view text);

struct MoneyFieldState {
    toolkit::reactive::Signal<std::string> text;
    // amount: `read_amount` of the text (tracked).
    toolkit::reactive::Memo<core::TextResult<core::Decimal>> amount;
};

// money_field: a field holding `initial` as its text.
MoneyFieldState money_field(std::string initial = {});

}  // namespace quillmark_ui::ui::kit
