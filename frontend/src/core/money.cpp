// money: formatting, VAT split and the cashier's typed amounts. The VAT split keeps
// net + tax == gross exactly for a gross of at most two places: the tax is what is left.
#include "core/money.hpp"

#include <optional>

#include "core/text.hpp"
#include "core/try.hpp"

namespace quillmark_ui::core::money {
namespace {

constexpr const char* invalid_amount = "Monto inválido. Usa solo números (ejemplo: 140000).";

// vat_divisor: 1 + rate / 100, exact (neither step can overflow for any decimal rate).
Decimal vat_divisor(const Decimal& rate_percent) {
    return (Decimal(1) + (rate_percent / Decimal(100))).value();
}

bool all_digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

// ungrouped: "1.234.567" as "1234567": a first group of one to three digits not starting
// with 0, then one or more groups of exactly three digits each after a "."; none otherwise.
std::optional<std::string> ungrouped(std::string_view s) {
    auto point = s.find('.');
    if (point == std::string_view::npos || point < 1 || point > 3 || s[0] == '0') return std::nullopt;
    std::string out(s.substr(0, point));
    if (!all_digits(out)) return std::nullopt;
    for (s.remove_prefix(point); !s.empty(); s.remove_prefix(4)) {
        if (s.size() < 4 || s[0] != '.' || !all_digits(s.substr(1, 3))) return std::nullopt;
        out.append(s.substr(1, 3));
    }
    return out;
}

}  // namespace

std::string format_cop_columbia(const Decimal& amount) {
    std::string digits = amount.round_dp(0).to_string();
    if (auto point = digits.find('.'); point != std::string::npos) digits.resize(point);
    bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.erase(0, 1);

    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
        grouped += digits[i];
    }
    return (negative ? "-$" : "$") + grouped;
}

core::CheckedResult<std::pair<Decimal, Decimal>> split_tax(const Decimal& gross, const Decimal& rate_percent,
                                                           NonPositiveRate rule) {
    if (!rate_percent.is_positive() && rule == NonPositiveRate::Untaxed) return std::pair{gross, Decimal()};
    Decimal divisor = vat_divisor(rate_percent);
    Decimal net = divisor.is_zero() ? gross : QM_TRY(gross / divisor).round_dp(2);
    Decimal tax = QM_TRY(gross - net).round_dp(2);
    return std::pair{net, tax};
}

std::pair<Decimal, Decimal> split_included_tax(const Decimal& gross, const Decimal& rate_percent) {
    // Untaxed below 0; above, the divisor exceeds 1, so neither step can overflow.
    return split_tax(gross, rate_percent, NonPositiveRate::Untaxed).value();
}

DecimalResult gross_from_net_price(const Decimal& net, const Decimal& rate_percent) {
    if (!rate_percent.is_positive()) return net.round_dp(2);
    auto gross = net * vat_divisor(rate_percent);
    if (!gross) return gross;
    return gross->round_dp(2);
}

TextResult<Decimal> read_typed_amount(std::string_view typed) {
    std::string_view s = text::trim(typed);
    if (s.empty()) return Decimal();
    auto invalid = [] { return tl::unexpected(std::string(invalid_amount)); };

    std::string plain;
    if (s.front() == '-' || s.front() == '+') {
        if (s.front() == '-') plain += '-';
        s.remove_prefix(1);
    }
    std::string_view whole = s;
    std::string_view fraction;
    bool comma = false;
    if (auto mark = s.find(','); mark != std::string_view::npos) {
        whole = s.substr(0, mark);
        fraction = s.substr(mark + 1);
        if (fraction.empty() || !all_digits(fraction)) return invalid();
        comma = true;
    }
    if (auto grouped = ungrouped(whole)) {
        plain += *grouped;
    } else if (comma || whole.find('.') == std::string_view::npos) {
        if (whole.empty() || !all_digits(whole)) return invalid();
        plain += whole;
    } else {
        // One point that does not group thousands is the decimal point.
        auto point = whole.find('.');
        fraction = whole.substr(point + 1);
        whole = whole.substr(0, point);
        if (whole.empty() || fraction.empty() || !all_digits(whole) || !all_digits(fraction))
            return invalid();
        plain += whole;
    }
    if (!fraction.empty()) {
        plain += '.';
        plain += fraction;
    }
    auto amount = Decimal::parse(plain);
    if (!amount) return invalid();
    return *amount;
}

std::string typed_text(const Decimal& amount) {
    std::string out = amount.normalize().to_string();
    if (auto point = out.find('.'); point != std::string::npos) out[point] = ',';
    return out;
}

}  // namespace quillmark_ui::core::money
