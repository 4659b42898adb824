// text: UTF-8 trimming and counting by code point.
#include "core/text.hpp"

#include <cstdint>

namespace quillmark_ui::core::text {
namespace {

bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

bool is_white_space(std::uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// decode: the code point starting at s[i] and its length in bytes (bad bytes count as one).
std::uint32_t decode(std::string_view s, std::size_t i, std::size_t& len) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        len = 1;
        return 0xFFFD;
    }
    std::uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if (!is_continuation(b)) {
            len = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    len = n;
    return cp;
}

}  // namespace

std::string_view trim(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t len = 0;
        if (!is_white_space(decode(s, begin, len))) break;
        begin += len;
    }
    std::size_t end = s.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && is_continuation(static_cast<unsigned char>(s[start]))) --start;
        std::size_t len = 0;
        std::uint32_t cp = decode(s, start, len);
        if (start + len != end || !is_white_space(cp)) break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

std::size_t char_count(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = 0;
        decode(s, i, len);
        i += len;
        ++n;
    }
    return n;
}

std::string_view take_chars(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t taken = 0; taken < n && i < s.size(); ++taken) {
        std::size_t len = 0;
        decode(s, i, len);
        i += len;
    }
    return s.substr(0, i);
}

}  // namespace quillmark_ui::core::text
