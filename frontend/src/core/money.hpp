// money: the peso amounts every screen shares. Amounts include IVA and rates are percents
// (19 for 19 %); every rounding step rounds to a fixed number of places half to even.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <tl/expected.hpp>

#include "core/decimal.hpp"
#include "core/error.hpp"

namespace quillmark_ui::core::money {

using decimal::Decimal;
using decimal::DecimalError;
using decimal::DecimalResult;

// format_cop_columbia: "$1.234.568", "-$1.500", "$0": whole pesos (half to even), "." between
// thousands, the minus sign before the dollar sign.
std::string format_cop_columbia(const Decimal& amount);

// NonPositiveRate: what a VAT rate of zero or less does to a VAT-inclusive amount.
enum class NonPositiveRate {
    Untaxed,  // the amount stays whole as the net, unrounded, with a tax of 0
    Divided,  // divided by 1 + rate / 100 like any rate (the server's line amounts); a
              // divisor of 0 leaves the amount, unrounded, as the net
};

// split_tax: (net, tax) of a VAT-inclusive amount: net = gross / (1 + rate / 100) to 2
// places, tax = gross - net to 2 places, with `rule` for rates of zero or less. Only a
// divided negative rate can overflow (the quotient grows).
[[nodiscard]] core::CheckedResult<std::pair<Decimal, Decimal>> split_tax(const Decimal& gross,
                                                                         const Decimal& rate_percent,
                                                                         NonPositiveRate rule);

// split_included_tax: split_tax with untaxed rates of zero or less. Cannot overflow.
std::pair<Decimal, Decimal> split_included_tax(const Decimal& gross, const Decimal& rate_percent);

// gross_from_net_price: net x (1 + rate / 100) to 2 places (only rounded for a rate of zero
// or below). An overflow of the product is an error value.
[[nodiscard]] DecimalResult gross_from_net_price(const Decimal& net, const Decimal& rate_percent);

// read_typed_amount: the one reader of an amount or quantity typed by a cashier, read as
// a Colombian writes it. Blank (after trimming) reads as zero. An optional sign, then:
// - with ",": the decimal comma, exactly one, digits on both sides; the whole part may
//   group thousands with "." ("1.234.567,5");
// - else, a first group of one to three digits not starting with 0 and groups of exactly
//   three digits after each "." are thousands ("50.000", "1.234.567");
// - else one "." between digits is the decimal point ("1.5", "0.500", "18900.50");
// - else plain digits.
// Anything else, or a number too large for a decimal, is the error text "Monto inválido.
// Usa solo números (ejemplo: 140000).". No range check: each field checks its own range.
[[nodiscard]] TextResult<Decimal> read_typed_amount(std::string_view text);

// parse_initial_cash: read_typed_amount under the name the shift screens know it by.
[[nodiscard]] inline TextResult<Decimal> parse_initial_cash(std::string_view text) {
    return read_typed_amount(text);
}

// typed_text: an amount as a field shows it for editing: no trailing zeros, "," before the
// decimals ("1,125", "50000"), so read_typed_amount reads it back as the same amount ("1.125"
// would read as 1125).
std::string typed_text(const Decimal& amount);

}  // namespace quillmark_ui::core::money
