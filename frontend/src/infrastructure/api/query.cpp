// query: URL value encoders (see query.hpp).
#include "infrastructure/api/query.hpp"

#include <fmt/format.h>

namespace quillmark_ui::infrastructure::api::query {

namespace {

// Encodes text for use in URLs and formats dates. Both public encoders share one byte loop and
// differ in the predicate that says which bytes stay as they are.
bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

template <class Keep>
std::string encode(std::string_view text, Keep keep) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Plain char may be signed; without the cast, a byte above 0x7F could give a negative
        // index into hex. As unsigned, 0xC3 splits into 12 and 3 and is written %C3.
        auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

std::string percent_encode(std::string_view text) {
    return encode(text, is_unreserved);
}

std::string uri_component(std::string_view text) {
    return encode(text, [](unsigned char c) {
        return is_unreserved(c) || c == '!' || c == '*' || c == '\'' || c == '(' || c == ')';
    });
}

// Zero padding keeps the width fixed: year 2024, month 3, day 7 gives 2024-03-07.
std::string date_text(const core::datetime::CivilDate& day) {
    return fmt::format("{:04}-{:02}-{:02}", day.year, day.month, day.day);
}

}  // namespace quillmark_ui::infrastructure::api::query
