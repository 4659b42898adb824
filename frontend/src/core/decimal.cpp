// decimal: exact arithmetic on sign + 96-bit coefficient + scale.
//
// Every operation computes its exact result in a 256-bit intermediate (the widest exact
// result, a 96 x 96-bit product, needs 192 bits) and only then brings it back into range:
// first down to scale 28, then, while the coefficient needs more than 96 bits, one more
// fraction digit at a time. Each reduction rounds the exact intermediate once, half to even,
// so no result is rounded twice. Only when even scale 0 does not fit is it an overflow.
#include "core/decimal.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace quillmark_ui::core::decimal {
namespace {

using U128 = unsigned __int128;

// 79228162514264337593543950335, a number of 29 digits. That is why parse allows 29 digits but
// must still test the bits.
constexpr U128 max_coefficient = (U128(1) << 96) - 1;

// Exact up to n = 38, the last power of ten below 2^128; the callers here stay at 28 or less.
constexpr U128 pow10(std::uint32_t n) {
    U128 r = 1;
    for (std::uint32_t i = 0; i < n; ++i) r *= 10;
    return r;
}

// U256: just enough of a wide unsigned integer for exact intermediates.
struct U256 {
    std::array<std::uint64_t, 4> w{};  // little-endian limbs

    static U256 from(U128 v) {
        U256 r;
        r.w[0] = static_cast<std::uint64_t>(v);
        r.w[1] = static_cast<std::uint64_t>(v >> 64);
        return r;
    }
    bool is_zero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
    // Bits 96 and up must be clear: the two top limbs and the upper half of the second.
    bool fits_96() const { return w[3] == 0 && w[2] == 0 && (w[1] >> 32) == 0; }
    // Drops the two upper limbs without notice, so callers must first know that the value fits.
    U128 low128() const { return (U128(w[1]) << 64) | w[0]; }

    void mul_small(std::uint64_t m) {
        U128 carry = 0;
        for (auto& limb : w) {
            // Limb times factor plus carry stays below 2^128, so no step overflows. A carry out of
            // the top limb would be lost, but 96 bits times 10^28 needs only about 190 of the 256.
            U128 t = U128(limb) * m + carry;
            limb = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
    }
    void mul_pow10(std::uint32_t n) {
        // 10^19 is the largest power of ten that fits 64 bits. For n = 28 the value is multiplied
        // by 10^19 and then by 10^9.
        for (; n >= 19; n -= 19) mul_small(10000000000000000000ULL);
        if (n > 0) mul_small(static_cast<std::uint64_t>(pow10(n)));
    }
    // divmod_small: divides in place, answers the remainder.
    std::uint64_t divmod_small(std::uint64_t d) {
        U128 rem = 0;
        for (int i = 3; i >= 0; --i) {
            // The remainder is below `d`, so the quotient of each step fits one limb. Going from
            // the top limb down is what carries the remainder along.
            U128 cur = (rem << 64) | w[static_cast<std::size_t>(i)];
            w[static_cast<std::size_t>(i)] = static_cast<std::uint64_t>(cur / d);
            rem = cur % d;
        }
        return static_cast<std::uint64_t>(rem);
    }
    void add(const U256& o) {
        U128 carry = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            U128 t = U128(w[i]) + o.w[i] + carry;
            w[i] = static_cast<std::uint64_t>(t);
            carry = t >> 64;
        }
    }
    void sub(const U256& o) {  // requires *this >= o
        std::uint64_t borrow = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            std::uint64_t a = w[i];
            std::uint64_t t = a - o.w[i] - borrow;
            // An equal limb borrows only if the one below it did; the wrapped difference in `t` is
            // then the right digit in base 2^64.
            borrow = (a < o.w[i] || (a == o.w[i] && borrow)) ? 1 : 0;
            w[i] = t;
        }
    }
    void shl1() {
        // Runs from the top limb down, so each one takes its neighbour's highest bit before that
        // neighbour is shifted.
        for (std::size_t i = 3; i > 0; --i) w[i] = (w[i] << 1) | (w[i - 1] >> 63);
        w[0] <<= 1;
    }
    bool bit(std::size_t i) const { return (w[i / 64] >> (i % 64)) & 1; }

    static U256 mul(U128 a, U128 b) {  // both below 2^128
        std::uint64_t a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
        std::uint64_t b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
        // Long multiplication in 64-bit halves: the low product stays in place, the two cross
        // products move up one limb and the high product two. The sum of the cross products can
        // need 129 bits, so it is kept in a U256.
        U256 r = from(U128(a0) * b0);
        U256 mid = from(U128(a0) * b1);
        U256 mid2 = from(U128(a1) * b0);
        mid.add(mid2);
        // shift mid left by 64
        mid.w[3] = mid.w[2];
        mid.w[2] = mid.w[1];
        mid.w[1] = mid.w[0];
        mid.w[0] = 0;
        r.add(mid);
        U256 high = from(U128(a1) * b1);
        high.w[3] = high.w[1];
        high.w[2] = high.w[0];
        high.w[1] = 0;
        high.w[0] = 0;
        r.add(high);
        return r;
    }

    friend std::strong_ordering operator<=>(const U256& a, const U256& b) {
        // The highest limb that differs decides.
        for (int i = 3; i >= 0; --i) {
            auto k = static_cast<std::size_t>(i);
            if (a.w[k] != b.w[k]) return a.w[k] <=> b.w[k];
        }
        return std::strong_ordering::equal;
    }
};

// mod: a % b by shift-and-subtract; b is non-zero.
U256 mod(const U256& a, const U256& b) {
    // Brings down one bit of `a` at a time, from the top. The remainder is below `b` before each
    // shift, hence below 2b after it, and one subtraction is enough. For 7 mod 3 it goes 1, 3 - 3
    // = 0, then 1.
    U256 rem;
    for (std::size_t i = 256; i-- > 0;) {
        rem.shl1();
        if (a.bit(i)) rem.w[0] |= 1;
        if (rem >= b) rem.sub(b);
    }
    return rem;
}

// drop_digits: value / 10^k rounded half to even.
U256 drop_digits(U256 value, std::uint32_t k) {
    if (k == 0) return value;
    // Digits leave from the lowest up, so `last` ends as the highest dropped one and `sticky`
    // tells whether any below it was non-zero.
    bool sticky = false;
    std::uint64_t last = 0;
    for (std::uint32_t i = 0; i < k; ++i) {
        sticky = sticky || last != 0;
        last = value.divmod_small(10);
    }
    bool odd = value.w[0] & 1;
    // Above half rounds up, and an exact half goes to the even neighbour: 125 without one digit is
    // 12, 135 is 14. 1251 without two is 13, because the 1 below the 5 puts it over half.
    if (last > 5 || (last == 5 && (sticky || odd))) value.add(U256::from(1));
    return value;
}

// reduce: bring an exact magnitude with a scale into range. Nothing when scale 0 won't fit.
std::optional<std::pair<U128, std::uint32_t>> reduce(const U256& exact, std::uint32_t scale) {
    // Starts with the digits beyond scale 28, so scale 30 begins at k = 2. Each further try
    // divides the exact value again instead of the rounded one, which would round twice. Rounding
    // up may itself push a value past 96 bits; the fit is therefore tested afterwards.
    std::uint32_t k = scale > Decimal::max_scale ? scale - Decimal::max_scale : 0;
    for (; k <= scale; ++k) {
        U256 v = drop_digits(exact, k);
        if (v.fits_96()) return std::pair{v.low128(), scale - k};
    }
    return std::nullopt;
}

U256 scaled(U128 coefficient, std::uint32_t by) {
    U256 v = U256::from(coefficient);
    v.mul_pow10(by);
    return v;
}

std::string u128_to_string(U128 v) {
    // The loop below yields no digit for zero. std::to_string has no overload for 128-bit
    // integers, hence the digits are made by hand.
    if (v == 0) return "0";
    std::string s;
    while (v != 0) {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return s;
}

DecimalError op_error(const char* what, const Decimal& a, const char* sym, const Decimal& b) {
    return DecimalError{std::string(what) + ": " + a.to_string() + " " + sym + " " + b.to_string()};
}

DecimalError parse_error(std::string_view text, const char* why) {
    return DecimalError{"Invalid decimal `" + std::string(text) + "`: " + why};
}

}  // namespace

// Checks the ranges that the other operations rely on: a coefficient of at most 96 bits and a
// scale of at most 28. Zero is never held as negative, so its sign needs no special care
// elsewhere.
DecimalResult Decimal::from_parts(bool negative, Coefficient coefficient, std::uint32_t scale) {
    if (coefficient > max_coefficient)
        return tl::unexpected(DecimalError{"Coefficient does not fit in 96 bits"});
    if (scale > max_scale)
        return tl::unexpected(DecimalError{"Scale " + std::to_string(scale) + " exceeds 28"});
    Decimal d;
    d.negative_ = negative && coefficient != 0;
    d.coefficient_ = coefficient;
    d.scale_ = scale;
    return d;
}

// Reads an optional sign, digits with an optional point, and an optional exponent; the whole text
// must be used up. Digits are collected as text first, so that rounding sees all of them at once.
DecimalResult Decimal::parse(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';

    std::string digits;  // significant digits, leading zeros dropped
    std::int64_t fraction_digits = 0;
    bool any_digit = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any_digit = true;
        // Leading zeros are dropped after the point too, but still count in `fraction_digits`:
        // "0.05" leaves "5" with two fraction digits.
        if (!digits.empty() || text[i] != '0') digits += text[i];
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            any_digit = true;
            ++fraction_digits;
            if (!digits.empty() || text[i] != '0') digits += text[i];
        }
    }
    // A digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    if (!any_digit) return tl::unexpected(parse_error(text, "no digits"));

    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) exp_negative = text[i++] == '-';
        bool exp_digit = false;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            exp_digit = true;
            // Saturate: beyond this any non-zero value overflows or rounds to zero anyway.
            if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (!exp_digit) return tl::unexpected(parse_error(text, "exponent without digits"));
        if (exp_negative) exponent = -exponent;
    }
    if (i != text.size()) return tl::unexpected(parse_error(text, "unexpected character"));

    // "1.25e1" has digits 125 and scale 2 - 1 = 1, which is 12.5. A negative scale means zeros are
    // to be added on the right.
    std::int64_t scale = fraction_digits - exponent;
    if (digits.empty()) {  // zero keeps its scale, within range
        return from_parts(false, 0,
                          static_cast<std::uint32_t>(std::clamp<std::int64_t>(scale, 0, max_scale)));
    }
    if (scale < 0) {
        // The length is tested before the zeros are appended, so a huge exponent never builds a
        // huge text. "1e28" makes 29 digits and goes on; "1e29" makes 30 and is refused.
        if (static_cast<std::int64_t>(digits.size()) - scale > 29)
            return tl::unexpected(parse_error(text, "value out of range"));
        digits.append(static_cast<std::size_t>(-scale), '0');
        scale = 0;
    }
    // Drop fraction digits (rounding half to even) until the rest fits: at most 28 places,
    // at most 29 significant digits, then at most 96 bits.
    std::int64_t len = static_cast<std::int64_t>(digits.size());
    std::int64_t k = std::max<std::int64_t>({0, scale - max_scale, len - 29});
    for (; k <= scale; ++k) {
        // Negative when more places are dropped than there are digits: "1e-40" starts at k = 12
        // with kept = -11, and the result is zero at scale 28.
        std::int64_t kept = len - k;
        U256 v;
        for (std::int64_t j = 0; j < kept; ++j) {
            v.mul_small(10);
            v.add(U256::from(static_cast<U128>(digits[static_cast<std::size_t>(j)] - '0')));
        }
        // The first dropped digit sits at position `kept` (a leading zero when kept < 0).
        int first = kept >= 0 && kept < len ? digits[static_cast<std::size_t>(kept)] - '0' : 0;
        bool sticky = false;
        for (std::int64_t j = std::max<std::int64_t>(kept + 1, 0); j < len && !sticky; ++j)
            sticky = digits[static_cast<std::size_t>(j)] != '0';
        bool odd = v.w[0] & 1;
        // The same half-to-even rule as drop_digits, applied to the text. If the result needs more
        // than 96 bits, the next pass starts again from the original digits with one place fewer.
        if (k > 0 && (first > 5 || (first == 5 && (sticky || odd)))) v.add(U256::from(1));
        if (v.fits_96()) return from_parts(negative, v.low128(), static_cast<std::uint32_t>(scale - k));
    }
    return tl::unexpected(parse_error(text, "value out of range"));
}

std::string Decimal::to_string() const {
    std::string digits = u128_to_string(coefficient_);
    // Pads with zeros so that a digit stands before the point: coefficient 5 at scale 2 becomes
    // "005", then "0.05".
    if (digits.size() <= scale_) digits.insert(0, scale_ + 1 - digits.size(), '0');
    if (scale_ > 0) digits.insert(digits.size() - scale_, 1, '.');
    if (is_negative()) digits.insert(0, 1, '-');
    return digits;
}

Decimal Decimal::abs() const {
    Decimal d = *this;
    d.negative_ = false;
    return d;
}

Decimal Decimal::operator-() const {
    Decimal d = *this;
    d.negative_ = !negative_ && coefficient_ != 0;
    return d;
}

// Only ever shortens: asking for as many places as there are, or more, returns the value
// unchanged, without added zeros. 2.345 to two places is 2.34, half to even.
Decimal Decimal::round_dp(std::uint32_t places) const {
    if (places >= scale_) return *this;
    U256 v = drop_digits(U256::from(coefficient_), scale_ - places);
    // Cannot fail: after at least one digit is dropped the coefficient still fits 96 bits, even
    // when rounded up.
    return *from_parts(negative_, v.low128(), places);
}

Decimal Decimal::normalize() const {
    Decimal d = *this;
    // Removes trailing zeros of the fraction only: 1.500 becomes 1.5, while 100 at scale 0 stays
    // 100.
    while (d.scale_ > 0 && d.coefficient_ % 10 == 0) {
        d.coefficient_ /= 10;
        --d.scale_;
    }
    if (d.coefficient_ == 0) d = Decimal();
    return d;
}

// Lowering the scale rounds through round_dp; raising it appends zeros and keeps the value exact,
// but can exceed 96 bits and then reports an error.
DecimalResult Decimal::rescale(std::uint32_t scale) const {
    if (scale > max_scale)
        return tl::unexpected(DecimalError{"Scale " + std::to_string(scale) + " exceeds 28"});
    if (scale <= scale_) return round_dp(scale);
    U256 v = scaled(coefficient_, scale - scale_);
    if (!v.fits_96())
        return tl::unexpected(
            DecimalError{"Overflow in rescale: " + to_string() + " to scale " + std::to_string(scale)});
    return from_parts(negative_, v.low128(), scale);
}

std::optional<std::int64_t> Decimal::to_i64() const {
    // The fraction is cut off, not rounded: 2.9 gives 2 and -2.9 gives -2.
    U128 whole = coefficient_ / pow10(scale_);
    if (negative_) {
        // The negative side reaches one further, to -2^63. That magnitude has no positive 64-bit
        // form, so it is negated in 128 bits before the cast.
        if (whole > U128(1) << 63) return std::nullopt;
        return static_cast<std::int64_t>(-static_cast<__int128>(whole));
    }
    if (whole > static_cast<U128>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

double Decimal::to_f64() const {
    return std::strtod(to_string().c_str(), nullptr);
}

namespace {

// add_signed: the exact sum of two signed decimals, reduced into range.
DecimalResult add_signed(const Decimal& a, bool a_neg, const Decimal& b, bool b_neg) {
    // Both coefficients are brought to the larger scale: 1.5 + 0.25 becomes 150 + 25 = 175 at
    // scale 2. With different signs the smaller magnitude is taken from the larger, whose sign the
    // result gets, because U256 cannot go below zero.
    std::uint32_t scale = std::max(a.scale(), b.scale());
    U256 x = scaled(a.coefficient(), scale - a.scale());
    U256 y = scaled(b.coefficient(), scale - b.scale());
    bool negative;
    if (a_neg == b_neg) {
        x.add(y);
        negative = a_neg;
    } else if (x >= y) {
        x.sub(y);
        negative = a_neg;
    } else {
        y.sub(x);
        x = y;
        negative = b_neg;
    }
    auto r = reduce(x, scale);
    // Left without a text: operator+ and operator- replace it with one that names their own
    // operation and operands.
    if (!r) return tl::unexpected(DecimalError{});
    return Decimal::from_parts(negative, r->first, r->second);
}

}  // namespace

DecimalResult operator+(const Decimal& a, const Decimal& b) {
    auto r = add_signed(a, a.is_negative(), b, b.is_negative());
    if (!r) return tl::unexpected(op_error("Overflow in addition", a, "+", b));
    return r;
}

DecimalResult operator-(const Decimal& a, const Decimal& b) {
    // Subtraction adds `b` with its sign turned; a zero `b` is passed as not negative.
    auto r = add_signed(a, a.is_negative(), b, !b.is_negative() && !b.is_zero());
    if (!r) return tl::unexpected(op_error("Overflow in subtraction", a, "-", b));
    return r;
}

DecimalResult operator*(const Decimal& a, const Decimal& b) {
    U256 product = U256::mul(a.coefficient(), b.coefficient());
    // Scales add up, to 56 at most, and reduce brings them back to 28 or less. 1.5 * 0.25 is 15 *
    // 25 = 375 at scale 3, or 0.375.
    auto r = reduce(product, a.scale() + b.scale());
    if (!r) return tl::unexpected(op_error("Overflow in multiplication", a, "*", b));
    return Decimal::from_parts(a.is_negative() != b.is_negative(), r->first, r->second);
}

DecimalResult operator/(const Decimal& a, const Decimal& b) {
    if (b.is_zero()) return tl::unexpected(op_error("Division by zero", a, "/", b));
    const U128 divisor = b.coefficient();
    // Long division of the coefficients; the result's scale is the digits produced after
    // the point plus (scale of a - scale of b).
    const std::int64_t base_scale = static_cast<std::int64_t>(a.scale()) - b.scale();
    U128 q = a.coefficient() / divisor;
    U128 rem = a.coefficient() % divisor;
    // Leading zeros are not counted as significant, so a small quotient keeps its precision. For 1
    // / 3 counting begins at the first 3 and stops after 28 of them.
    int significant = static_cast<int>(q == 0 ? 0 : u128_to_string(q).size());
    std::int64_t fraction = 0;
    // Digits left of the point are always produced; the 28-digit cap only limits the fraction.
    while (rem != 0 &&
           (base_scale + fraction < 0 || (significant < 28 && base_scale + fraction < Decimal::max_scale))) {
        // Tested before each multiplication by ten, which keeps `q` within its 128 bits.
        if (q > max_coefficient) return tl::unexpected(op_error("Overflow in division", a, "/", b));
        rem *= 10;
        q = q * 10 + rem / divisor;
        rem %= divisor;
        ++fraction;
        if (q != 0) ++significant;
    }
    if (rem != 0) {
        // Twice the remainder against the divisor tells which side of half the rest lies on; an
        // exact half rounds to the even quotient.
        U128 twice = rem * 2;
        if (twice > divisor || (twice == divisor && (q & 1))) ++q;
    }
    std::int64_t scale = base_scale + fraction;
    // Happens when the division came out even while `b` has more places than `a`: 6 / 0.2 gives 6
    // / 2 = 3 at scale -1, which becomes 30 at scale 0.
    if (scale < 0) {
        U256 v = scaled(q, static_cast<std::uint32_t>(-scale));
        if (!v.fits_96()) return tl::unexpected(op_error("Overflow in division", a, "/", b));
        q = v.low128();
        scale = 0;
    }
    if (q > max_coefficient) return tl::unexpected(op_error("Overflow in division", a, "/", b));
    return Decimal::from_parts(a.is_negative() != b.is_negative(), q, static_cast<std::uint32_t>(scale));
}

DecimalResult operator%(const Decimal& a, const Decimal& b) {
    if (b.is_zero()) return tl::unexpected(op_error("Division by zero", a, "%", b));
    std::uint32_t scale = std::max(a.scale(), b.scale());
    // Works on whole numbers at the common scale: 5.5 % 2 is 55 mod 20 = 15, or 1.5. The sign is
    // that of the dividend, so -7 % 3 is -1.
    U256 r = mod(scaled(a.coefficient(), scale - a.scale()), scaled(b.coefficient(), scale - b.scale()));
    // |a % b| <= min(|a|, |b|), so at the common scale it always fits.
    return Decimal::from_parts(a.is_negative(), r.low128(), scale);
}

// Compares values, not forms: 1.0 and 1.00 are equal. Different signs settle it at once; otherwise
// the coefficients are compared at the common scale.
std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    int sa = a.is_negative() ? -1 : (a.is_zero() ? 0 : 1);
    int sb = b.is_negative() ? -1 : (b.is_zero() ? 0 : 1);
    if (sa != sb) return sa <=> sb;
    std::uint32_t scale = std::max(a.scale(), b.scale());
    auto mag = scaled(a.coefficient(), scale - a.scale()) <=> scaled(b.coefficient(), scale - b.scale());
    // Between two negative numbers the larger magnitude is the smaller value, so the order is
    // turned round.
    return sa < 0 ? 0 <=> mag : mag;
}

namespace {
// Passes on the first error from the left and calls `f` only when both sides hold a value.
template <class F>
DecimalResult chain(const DecimalResult& a, const DecimalResult& b, F f) {
    if (!a) return a;
    if (!b) return b;
    return f(*a, *b);
}
}  // namespace

// Lets an expression such as a + b * c be written without unpacking each step; the error of the
// innermost failed step comes out at the end. Inside the lambdas both operands are plain Decimals,
// so the operators defined above are chosen and not these again.
#define QM_DECIMAL_CHAIN(OP)                                                                          \
    DecimalResult operator OP(const DecimalResult& a, const Decimal& b) {                             \
        return chain(a, DecimalResult(b), [](const Decimal& x, const Decimal& y) { return x OP y; }); \
    }                                                                                                 \
    DecimalResult operator OP(const Decimal& a, const DecimalResult& b) {                             \
        return chain(DecimalResult(a), b, [](const Decimal& x, const Decimal& y) { return x OP y; }); \
    }                                                                                                 \
    DecimalResult operator OP(const DecimalResult& a, const DecimalResult& b) {                       \
        return chain(a, b, [](const Decimal& x, const Decimal& y) { return x OP y; });                \
    }

QM_DECIMAL_CHAIN(+)
QM_DECIMAL_CHAIN(-)
QM_DECIMAL_CHAIN(*)
QM_DECIMAL_CHAIN(/)

#undef QM_DECIMAL_CHAIN

}  // namespace quillmark_ui::core::decimal
