// commands::cash: the cash total of a shift, read from the payments of its stored sales.
#include "commands/cash.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "commands/commands.hpp"
#include "commands/json_text.hpp"
#include "commands/text.hpp"

namespace quillmark_lib::commands {

namespace json = common::json;

namespace {

// The outermost array or object already counts as level 1, so 127 nested containers are accepted
// and a 128th makes the document unreadable. Scalars add no level.
constexpr int max_nesting = 127;

// decimal_value: digits, point and exponent already checked; a magnitude beyond the
// double's range is infinity, one below it zero.
double decimal_value(std::string_view unsigned_text, bool negative) {
    double value = 0;
    auto [end, ec] =
        std::from_chars(unsigned_text.data(), unsigned_text.data() + unsigned_text.size(), value);
    // from_chars leaves value unchanged when the result is out of range, so whether it was too
    // large or too small has to be worked out from the text itself.
    if (ec == std::errc::result_out_of_range) {
        // Estimate the decimal exponent to know which way the range was left.
        const auto e = unsigned_text.find_first_of("eE");
        const std::string_view mantissa = unsigned_text.substr(0, e);
        long long exponent = 0;
        if (e != std::string_view::npos) {
            std::string_view digits = unsigned_text.substr(e + 1);
            bool minus = false;
            if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
                minus = digits.front() == '-';
                digits.remove_prefix(1);
            }
            // Stopping once the exponent passes 100'000 keeps a very long run of exponent digits
            // from overflowing the long long. Only the sign of the later sum matters, so the exact
            // exponent is not needed.
            for (char c : digits) {
                exponent = exponent * 10 + (c - '0');
                if (exponent > 100'000) break;
            }
            if (minus) exponent = -exponent;
        }
        // magnitude places the first nonzero digit relative to the point: "12.5" gives 2 and
        // "0.001" gives -2.
        const auto point = mantissa.find('.');
        const std::string_view whole = mantissa.substr(0, point);
        const auto first = whole.find_first_not_of('0');
        long long magnitude = 0;
        if (first != std::string_view::npos) {
            magnitude = static_cast<long long>(whole.size() - first);
        } else if (point != std::string_view::npos) {
            const std::string_view fraction = mantissa.substr(point + 1);
            const auto nonzero = fraction.find_first_not_of('0');
            // A mantissa of zeros is zero whatever its exponent, so it must leave here before a
            // large exponent could turn it into infinity.
            if (nonzero == std::string_view::npos) return negative ? -0.0 : 0.0;
            magnitude = -static_cast<long long>(nonzero);
        } else {
            return negative ? -0.0 : 0.0;
        }
        // 1e400 gives 1 + 400 = 401 and becomes infinity; 1e-400 gives 1 - 400 = -399 and becomes
        // zero. The sign is enough because both limits of a double lie hundreds of decimal places
        // away from 1.
        value = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc() || end != unsigned_text.data() + unsigned_text.size()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return negative ? -value : value;
}

// Folds only A to Z, so the outcome does not depend on the locale. Bytes outside that range must
// match exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// json_number: a number literal of the document as a double; none when out of range.
std::optional<double> json_number(const json::Value& v) {
    std::string_view text = v.as_text();
    const bool negative = !text.empty() && text.front() == '-';
    // decimal_value expects text without a sign and applies the sign itself at the end.
    if (negative) text.remove_prefix(1);
    const double d = decimal_value(text, negative);
    if (std::isinf(d) || std::isnan(d)) return std::nullopt;
    return d;
}

// well_formed: the nesting limit and the double range of every number, anywhere.
bool well_formed(const json::Value& v, int depth) {
    switch (v.kind()) {
        case json::Kind::Number:
            // Numbers are tested even under keys that no reader asks for: one 1e400 anywhere makes
            // the whole document unreadable, and the sale then falls back to its next source.
            return json_number(v).has_value();
        case json::Kind::Array:
            if (depth + 1 > max_nesting) return false;
            for (const auto& item : v.items())
                if (!well_formed(item, depth + 1)) return false;
            return true;
        case json::Kind::Object:
            if (depth + 1 > max_nesting) return false;
            for (const auto& member : v.members())
                if (!well_formed(member.second, depth + 1)) return false;
            return true;
        default:
            return true;
    }
}

// All three readers enter through here, so the values they hand on have already passed the nesting
// and range checks.
std::optional<json::Value> read_document(std::string_view text) {
    auto value = json::parse(text);
    if (!value || !well_formed(*value, 0)) return std::nullopt;
    return std::move(*value);
}

// Field: one key of a wire record, with whether its value must be a string.
struct Field {
    std::string_view key;
    bool text_only;
};

using FieldValues = std::vector<std::optional<json::Value>>;

// Null is taken as absent, even for a field that must be a string. A false answer refuses the
// whole record, not just this field.
bool accept(const Field& field, const json::Value& v, std::optional<json::Value>& out) {
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (field.text_only && !v.is_string()) return false;
    out = v;
    return true;
}

// read_wire: a record as an object (own keys once each) or as an array of its values.
std::optional<FieldValues> read_wire(const json::Value& v, std::initializer_list<Field> fields,
                                     std::size_t min_array_length) {
    FieldValues values(fields.size());
    if (v.is_object()) {
        // Kept apart from values because a null leaves its slot empty: in
        // {"amount":null,"amount":5} only this flag reveals the duplicate. Keys outside the field
        // list are skipped, repeated or not.
        std::vector<bool> seen(fields.size(), false);
        for (const auto& [key, value] : v.members()) {
            std::size_t f = 0;
            for (const Field& field : fields) {
                if (field.key == key) {
                    if (seen[f]) return std::nullopt;
                    seen[f] = true;
                    if (!accept(field, value, values[f])) return std::nullopt;
                }
                ++f;
            }
        }
        return values;
    }
    if (v.is_array()) {
        const auto& items = v.items();
        // Trailing values may be left out down to the minimum, but extra ones are refused. With
        // one field and a minimum of 1, as for totals, [12.5] is readable while [] and [1,2] are
        // not.
        if (items.size() < min_array_length || items.size() > fields.size()) return std::nullopt;
        std::size_t f = 0;
        for (const Field& field : fields) {
            if (f < items.size() && !accept(field, items[f], values[f])) return std::nullopt;
            ++f;
        }
        return values;
    }
    return std::nullopt;
}

// Used only on fields marked text_only, so a value present here is a string.
std::optional<std::string> text_of(const std::optional<json::Value>& v) {
    if (!v) return std::nullopt;
    return v->as_text();
}

// The indexes 0 and 1 depend on the order of the field list; reordering one without the other
// would swap method and amount.
std::optional<PaymentDraftWire> payment_draft(const json::Value& v) {
    auto values = read_wire(v, {{"methodKind", true}, {"amount", false}}, 0);
    if (!values) return std::nullopt;
    return PaymentDraftWire{text_of((*values)[0]), std::move((*values)[1])};
}

bool blank(std::string_view text) {
    return trim_unicode(text).empty();
}

}  // namespace

std::optional<std::vector<PaymentDraftWire>> read_payment_list(std::string_view text) {
    auto doc = read_document(text);
    if (!doc || !doc->is_array()) return std::nullopt;
    std::vector<PaymentDraftWire> list;
    for (const auto& item : doc->items()) {
        auto draft = payment_draft(item);
        // One unreadable element discards the list as a whole, so a partial sum is never taken
        // from it. An empty array is still a readable, empty list.
        if (!draft) return std::nullopt;
        list.push_back(std::move(*draft));
    }
    return list;
}

std::optional<LegacyPaymentWire> read_legacy_payment(std::string_view text) {
    auto doc = read_document(text);
    if (!doc) return std::nullopt;
    // The array form is accepted too, so ["CASH",20], which fails as a payment list, is read here
    // as method CASH with 20 received.
    auto values = read_wire(*doc, {{"method", true}, {"received", false}}, 0);
    if (!values) return std::nullopt;
    return LegacyPaymentWire{text_of((*values)[0]), std::move((*values)[1])};
}

std::optional<TotalsWire> read_totals(std::string_view text) {
    auto doc = read_document(text);
    if (!doc) return std::nullopt;
    auto values = read_wire(*doc, {{"total", false}}, 1);
    if (!values) return std::nullopt;
    return TotalsWire{std::move((*values)[0])};
}

// Checks the grammar by hand before converting. "5.", ".5" and "+1e3" pass; an empty text, ".",
// "1e" and " 5" answer none.
std::optional<double> numeric_text_value(std::string_view text) {
    bool negative = false;
    std::string_view rest = text;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (equals_ignoring_ascii_case(rest, "nan")) return std::numeric_limits<double>::quiet_NaN();
    if (equals_ignoring_ascii_case(rest, "inf") || equals_ignoring_ascii_case(rest, "infinity"))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    std::size_t i = 0, digits = 0;
    auto is_digit = [&](std::size_t k) { return k < rest.size() && rest[k] >= '0' && rest[k] <= '9'; };
    while (is_digit(i)) ++i, ++digits;
    if (i < rest.size() && rest[i] == '.') {
        ++i;
        while (is_digit(i)) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so either side may be empty but not
    // both.
    if (digits == 0) return std::nullopt;
    if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
        ++i;
        if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
        if (!is_digit(i)) return std::nullopt;
        while (is_digit(i)) ++i;
    }
    // Anything left over refuses the text, so "12,50" is none rather than 12.
    if (i != rest.size()) return std::nullopt;
    return decimal_value(rest, negative);
}

double amount_value(const std::optional<json::Value>& value) {
    if (!value) return 0;
    if (value->is_number()) return json_number(*value).value_or(0);
    // A text such as "12.50" counts as 12.5. The fallback of 0 replaces only texts outside the
    // grammar.
    if (value->is_string()) return numeric_text_value(value->as_text()).value_or(0);
    return 0;
}

// "EFE" may stand anywhere, so "Efectivo" matches, while CASH must be the whole trimmed text:
// "cash" matches and "cash usd" does not. Only ASCII letters are uppercased.
bool is_cash_method(std::string_view method) {
    const std::string_view trimmed = trim_unicode(method);
    if (trimmed.empty()) return false;
    std::string upper(trimmed);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper.find("EFE") != std::string::npos || upper == "CASH";
}

double sale_cash_amount(const std::optional<std::string>& totals_json,
                        const std::optional<std::string>& payment_method,
                        const std::optional<std::string>& payment_json) {
    if (payment_json && !blank(*payment_json)) {
        if (auto list = read_payment_list(*payment_json)) {
            double sum = 0;
            for (const auto& draft : *list)
                if (draft.method_kind && is_cash_method(*draft.method_kind))
                    sum += amount_value(draft.amount);
            // Only a positive sum settles the amount. A list without cash entries, or one whose
            // sum is zero, negative or NaN, lets the following sources decide.
            if (sum > 0) return sum;
        }
        if (auto legacy = read_legacy_payment(*payment_json)) {
            // Once a cash method and a received value are both present this answer is final, even
            // when it is 0; the totals are not consulted.
            if (legacy->method && is_cash_method(*legacy->method) && legacy->received)
                return amount_value(legacy->received);
        }
    }
    // The sale's total counts as cash only when its own payment_method is a cash method, since the
    // total alone does not say how it was paid.
    if (payment_method && is_cash_method(*payment_method) && totals_json && !blank(*totals_json)) {
        auto totals = read_totals(*totals_json);
        return totals ? amount_value(totals->total) : 0;
    }
    return 0;
}

std::string cash_total_text(double total) {
    std::string text = float_text(total);
    // float_text ends a whole number in ".0", so 150.0 becomes "150" while 12.5 stays "12.5".
    // Infinity also equals its own truncation, hence the finite check.
    if (std::isfinite(total) && std::trunc(total) == total && text.size() > 2 &&
        text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    return text;
}

CommandResult pos_sum_cash_by_shift(const CommandEnv& env, const ArgsObject& args) {
    auto shift_id = QM_TRY(read_text(args, "shiftId"));
    auto pool = QM_TRY(require_pool(env.db));
    // Failed sales are left out of the total; sales in any other named status count, whether or
    // not they have been uploaded.
    auto rows = QM_TRY(pool.fetch_all(
        "SELECT totals_json, payment_method, payment_json FROM offline_sale WHERE shift_id = ? AND status != "
        "'failed'",
        {shift_id}));
    // A shift without matching sales keeps this 0 and answers "0" instead of an error.
    double total = 0;
    for (const auto& row : rows)
        total += sale_cash_amount(row.opt_text("totals_json"), row.opt_text("payment_method"),
                                  row.opt_text("payment_json"));
    std::string answer;
    // The total is sent as a JSON string, not a JSON number, so the caller receives exactly the
    // text built by cash_total_text.
    json::write_string(answer, cash_total_text(total));
    return answer;
}

}  // namespace quillmark_lib::commands
