// money: the peso amounts every screen shares. Amounts include IVA and rates are percents
// (19 for 19 %); every rounding step rounds to a fixed number of places half to even.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <tl/expected.hpp>

#include "core/decimal.hpp"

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
[[nodiscard]] tl::expected<std::pair<Decimal, Decimal>, DecimalError> split_tax(const Decimal& gross,
                                                                                const Decimal& rate_percent,
                                                                                NonPositiveRate rule);

// split_included_tax: split_tax with untaxed rates of zero or less. Cannot overflow.
std::pair<Decimal, Decimal> split_included_tax(const Decimal& gross, const Decimal& rate_percent);

// gross_from_net_price: net x (1 + rate / 100) to 2 places (only rounded for a rate of zero
// or below). An overflow of the product is an error value.
[[nodiscard]] DecimalResult gross_from_net_price(const Decimal& net, const Decimal& rate_percent);

// parse_initial_cash: an amount as a Colombian cashier types it ("1.234,56", "140.000",
// "1.5"); blank reads as zero. After the separator rules the text must be an optional sign,
// digits and an optional point with fraction digits (no exponent); otherwise the error text
// "Monto inválido. Usa solo números (ejemplo: 140000).". No range check.
[[nodiscard]] tl::expected<Decimal, std::string> parse_initial_cash(std::string_view text);

// ungroup_thousands: "20.000" and "1.234.567,5" as the plain numbers "20000" and
// "1234567.5": a first group of one to three digits not starting with 0, then groups of
// exactly three digits each after a ".", then optionally "," and decimals. Any other text
// (blank around it trimmed) answers none and is read as it stands.
std::optional<std::string> ungroup_thousands(std::string_view text);

}  // namespace quillmark_ui::core::money
