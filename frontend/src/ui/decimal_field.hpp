// decimal_field: the state of a typed money field. The cell holds the text exactly as typed
// (bound with `bind_value`, so "1." stays "1." while the cashier types "1.5"); the amount is
// derived from it with the cashier's rules, never written back into the text.
#pragma once

#include <string>

#include <tl/expected.hpp>

#include "core/decimal.hpp"
#include "toolkit/reactive/memo.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::decimal_field {

struct DecimalField {
    toolkit::reactive::Signal<std::string> text;
    // amount: the parsed amount, or the message to show under the field.
    toolkit::reactive::Memo<tl::expected<core::Decimal, std::string>> amount;
};

// create_decimal_field: a field holding `initial` as its text (blank reads as zero).
DecimalField create_decimal_field(std::string initial = {});

}  // namespace quillmark_ui::ui::decimal_field
