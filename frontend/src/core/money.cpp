// money: formatting, VAT split and the cashier's typed amounts. The VAT split keeps
// net + tax == gross exactly for a gross of at most two places: the tax is what is left.
#include "core/money.hpp"

#include <vector>

#include "core/text.hpp"
#include "core/try.hpp"

namespace quillmark_ui::core::money {
namespace {

constexpr const char* invalid_amount = "Monto inválido. Usa solo números (ejemplo: 140000).";

// vat_divisor: 1 + rate / 100, exact (neither step can overflow for any decimal rate).
Decimal vat_divisor(const Decimal& rate_percent) {
    return (Decimal(1) + (rate_percent / Decimal(100))).value();
}

// is_plain_number: an optional sign, digits, and optionally a point followed by digits.
// Stricter than Decimal::parse, which also takes "5.", ".5" and exponents.
bool is_plain_number(std::string_view s) {
    auto digits = [&s](std::size_t& i) {
        std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > start;
    };
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (!digits(i)) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits(i)) return false;
    }
    return i == s.size();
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

tl::expected<std::pair<Decimal, Decimal>, DecimalError> split_tax(const Decimal& gross,
                                                                  const Decimal& rate_percent,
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

tl::expected<Decimal, std::string> parse_initial_cash(std::string_view typed) {
    std::string s(text::trim(typed));
    if (s.empty()) return Decimal();

    if (s.find(',') != std::string::npos) {
        std::string out;
        for (char c : s) {
            if (c == '.') continue;
            out += c == ',' ? '.' : c;
        }
        s = std::move(out);
    } else if (s.find('.') != std::string::npos) {
        std::vector<std::string_view> pieces;
        std::string_view rest = s;
        for (auto point = rest.find('.'); point != std::string_view::npos; point = rest.find('.')) {
            pieces.push_back(rest.substr(0, point));
            rest.remove_prefix(point + 1);
        }
        pieces.push_back(rest);
        bool thousands = true;
        for (std::size_t i = 1; i < pieces.size(); ++i)
            thousands = thousands && text::char_count(pieces[i]) == 3;
        if (thousands) {
            std::string out;
            for (char c : s)
                if (c != '.') out += c;
            s = std::move(out);
        }
    }

    if (!is_plain_number(s)) return tl::unexpected(std::string(invalid_amount));
    auto amount = Decimal::parse(s);
    if (!amount) return tl::unexpected(std::string(invalid_amount));
    return *amount;
}

std::optional<std::string> ungroup_thousands(std::string_view typed) {
    const std::string_view s = text::trim(typed);
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i < 1 || i > 3 || s[0] == '0') return std::nullopt;
    std::string out(s.substr(0, i));
    bool grouped = false;
    while (i < s.size() && s[i] == '.') {
        if (i + 4 > s.size() || !is_digit(s[i + 1]) || !is_digit(s[i + 2]) || !is_digit(s[i + 3]))
            return std::nullopt;
        out.append(s.substr(i + 1, 3));
        i += 4;
        grouped = true;
    }
    if (!grouped) return std::nullopt;
    if (i < s.size()) {
        if (s[i] != ',' || i + 1 == s.size()) return std::nullopt;
        out += '.';
        for (++i; i < s.size(); ++i) {
            if (!is_digit(s[i])) return std::nullopt;
            out += s[i];
        }
    }
    return out;
}

}  // namespace quillmark_ui::core::money
