// commands::text: UTF-8 stepping for the trim and the lossy path text.
#include "commands/text.hpp"

#include <cstdint>
#include <optional>

namespace quillmark_lib::commands {
namespace {

// Walks UTF-8 text one character at a time, to trim white space at both ends and to replace
// malformed bytes. Both tasks rest on decode_at, which either returns a code point with its byte
// length or refuses the position. Trimming stops at a refused position and keeps it; the lossy
// copy substitutes it and goes on.
struct Decoded {
    char32_t code_point;
    std::size_t length;
};

// decode_at: the well-formed UTF-8 sequence starting at i, or none.
std::optional<Decoded> decode_at(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return Decoded{b0, 1};
    std::size_t len = 0;
    std::uint32_t cp = 0, min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        len = 2, cp = b0 & 0x1F, min = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF)
        len = 3, cp = b0 & 0x0F, min = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4)
        len = 4, cp = b0 & 0x07, min = 0x10000;
    else
        return std::nullopt;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + len > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past U+10FFFF. E0 80 80 decodes to 0, below
    // the minimum 0x800 for three bytes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return Decoded{static_cast<char32_t>(cp), len};
}

// white_space_length_before: the length of a white-space character ending at `end`, or 0.
std::size_t white_space_length_before(std::string_view s, std::size_t end) {
    // Tries longer and longer endings until one is a whole character: for U+3000, bytes E3 80 80,
    // lengths 1 and 2 start on a continuation byte and fail, and length 3 matches.
    for (std::size_t len = 1; len <= 4 && len <= end; ++len) {
        const std::size_t start = end - len;
        auto d = decode_at(s, start);
        if (d && d->length == len) return is_unicode_white_space(d->code_point) ? len : 0;
    }
    return 0;
}

}  // namespace

bool is_unicode_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::string_view trim_unicode(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        auto d = decode_at(text, begin);
        if (!d || !is_unicode_white_space(d->code_point)) break;
        begin += d->length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t len = white_space_length_before(text, end);
        if (len == 0 || end - len < begin) break;
        end -= len;
    }
    return text.substr(begin, end - begin);
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (auto d = decode_at(bytes, i)) {
            out.append(bytes.substr(i, d->length));
            i += d->length;
        } else {
            out += "\xEF\xBF\xBD";
            // Advances a single byte, so a cut-off E2 82 at the end gives two replacement
            // characters.
            ++i;
        }
    }
    return out;
}

}  // namespace quillmark_lib::commands
