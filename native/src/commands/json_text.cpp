// commands::json_text: value descriptions for reader errors.
#include "commands/json_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quillmark_lib::commands {

std::string float_text(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    // Shortest round-trip digits in scientific form, then laid out positionally.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    if (ec != std::errc()) return "0.0";
    std::string sci(buf, end);
    const bool negative = sci.front() == '-';
    if (negative) sci.erase(0, 1);
    const auto e = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + e + 1);
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    std::string out;
    const int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
        out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
    } else {
        out = digits.substr(0, static_cast<std::size_t>(point)) + "." +
              digits.substr(static_cast<std::size_t>(point));
    }
    return negative ? "-" + out : out;
}

std::string describe_value(const common::json::Value& v) {
    if (v.is_number()) {
        // A number written without fraction or exponent is an integer whatever its size, so
        // an out-of-range argument reads as an invalid value rather than as a wrong type.
        if (v.number_is_integer()) return "integer `" + v.as_text() + "`";
        return "floating point `" + float_text(std::strtod(v.as_text().c_str(), nullptr)) + "`";
    }
    return common::json::describe(v);
}

}  // namespace quillmark_lib::commands
