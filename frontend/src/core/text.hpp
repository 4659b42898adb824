// text: the small UTF-8 text helpers the foundation shares. Lengths and cuts are in
// characters (code points), never bytes, so a cut never splits a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmark_ui::core::text {

// trim: the text without Unicode white space at both ends.
std::string_view trim(std::string_view s);
// is_blank: nothing but Unicode white space (a no-break space is as blank as a space).
inline bool is_blank(std::string_view s) {
    return trim(s).empty();
}
// char_count: the number of UTF-8 code points in s.
std::size_t char_count(std::string_view s);
// take_chars: the first n code points of s.
std::string_view take_chars(std::string_view s, std::size_t n);

}  // namespace quillmark_ui::core::text
