// decimal: the exact money type. Sign, 96-bit coefficient, scale 0 to 28; the value is
// coefficient / 10^scale. Every arithmetic operation is checked and answers a value or a
// DecimalError naming the operation and its operands; nothing wraps and nothing traps.
// Values compare by value whatever their scale (100 == 100.00); the text form keeps the
// scale ("435.00") and never uses an exponent.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "common/result/result.hpp"

namespace quillmark_ui::core::decimal {

struct DecimalError {
    std::string message;  // e.g. "Overflow in addition: 1 + 2"
    friend bool operator==(const DecimalError&, const DecimalError&) = default;
};

class Decimal;
using DecimalResult = common::result::Result<Decimal, DecimalError>;
// CheckedResult: any value computed from checked amounts, or the first overflow met.
template <class T>
using CheckedResult = common::result::Result<T, DecimalError>;

class Decimal {
public:
    using Coefficient = unsigned __int128;  // always below 2^96
    static constexpr std::uint32_t max_scale = 28;

    constexpr Decimal() = default;  // zero, scale 0
    template <std::integral I>
    explicit constexpr Decimal(I v)
        : negative_(v < 0),
          coefficient_(v < 0 ? static_cast<Coefficient>(-(static_cast<__int128>(v)))
                             : static_cast<Coefficient>(v)) {}

    // parse: the whole text as a decimal in plain ("-12.50") or scientific ("1.5e3") notation.
    // Grammar: optional "+" or "-", digits with an optional point and fraction (at least one
    // digit overall: "5.", ".5" read, "." does not), optional exponent "e"/"E" with optional
    // sign and at least one digit; no white space, nothing after. The scale is the fraction's
    // digits minus the exponent ("1.50" scale 2, "1.5e3" 1500 scale 0, "15e-1" 1.5 scale 1).
    // Fraction digits that do not fit (beyond 28 places, or beyond 96 bits of coefficient)
    // are rounded away half to even; a value whose integer part does not fit is an error.
    // A zero reads without sign and keeps its scale up to 28 ("0.00").
    [[nodiscard]] static DecimalResult parse(std::string_view text);
    // from_parts: coefficient must be below 2^96 and scale at most 28.
    [[nodiscard]] static DecimalResult from_parts(bool negative, Coefficient coefficient,
                                                  std::uint32_t scale);

    // to_string: plain notation keeping the scale; a zero is never written with a sign.
    std::string to_string() const;

    bool is_zero() const { return coefficient_ == 0; }
    bool is_negative() const { return negative_ && coefficient_ != 0; }
    bool is_positive() const { return !negative_ && coefficient_ != 0; }
    std::uint32_t scale() const { return scale_; }
    Coefficient coefficient() const { return coefficient_; }

    Decimal abs() const;
    Decimal operator-() const;
    // round_dp: rounded to `places` decimal places, half to even; scale becomes at most `places`.
    Decimal round_dp(std::uint32_t places) const;
    // normalize: the same value without trailing zeros in the fraction.
    Decimal normalize() const;
    // rescale: the same value written with exactly `scale` places (rounds half to even when
    // reducing); fails when the coefficient would not fit.
    [[nodiscard]] DecimalResult rescale(std::uint32_t scale) const;
    // to_i64: the integer part (truncated toward zero) when it fits.
    std::optional<std::int64_t> to_i64() const;
    double to_f64() const;

    friend DecimalResult operator+(const Decimal& a, const Decimal& b);
    friend DecimalResult operator-(const Decimal& a, const Decimal& b);
    friend DecimalResult operator*(const Decimal& a, const Decimal& b);
    // operator+ - *: exact at the larger (for *, the summed) scale; when that needs more than
    // 28 places or 96 bits, fraction digits are rounded away half to even; only a result that
    // does not fit even at scale 0 is an overflow ("Overflow in addition: 1 + 2").
    // operator/: carried to the full precision of the type (28 significant places at most,
    // though an integer part is always kept whole), rounded half to even in the last place;
    // an exact quotient stops early (1/4 is 0.25); division by zero is an error.
    // operator%: a - b * trunc(a / b), exact, with the sign of a.
    friend DecimalResult operator/(const Decimal& a, const Decimal& b);
    friend DecimalResult operator%(const Decimal& a, const Decimal& b);

    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
    bool negative_ = false;
    std::uint32_t scale_ = 0;
    Coefficient coefficient_ = 0;
};

// Arithmetic on results chains: the first error is carried through.
DecimalResult operator+(const DecimalResult& a, const Decimal& b);
DecimalResult operator+(const Decimal& a, const DecimalResult& b);
DecimalResult operator+(const DecimalResult& a, const DecimalResult& b);
DecimalResult operator-(const DecimalResult& a, const Decimal& b);
DecimalResult operator-(const Decimal& a, const DecimalResult& b);
DecimalResult operator-(const DecimalResult& a, const DecimalResult& b);
DecimalResult operator*(const DecimalResult& a, const Decimal& b);
DecimalResult operator*(const Decimal& a, const DecimalResult& b);
DecimalResult operator*(const DecimalResult& a, const DecimalResult& b);
DecimalResult operator/(const DecimalResult& a, const Decimal& b);
DecimalResult operator/(const Decimal& a, const DecimalResult& b);
DecimalResult operator/(const DecimalResult& a, const DecimalResult& b);

}  // namespace quillmark_ui::core::decimal

namespace quillmark_ui::core {
using decimal::CheckedResult;
using decimal::Decimal;
using decimal::DecimalError;
using decimal::DecimalResult;
}  // namespace quillmark_ui::core
