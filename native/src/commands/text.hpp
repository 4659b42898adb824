// commands::text: the few text rules the command bodies apply themselves: the Unicode
// white-space trim, and making a path text valid UTF-8 before it is written as JSON.
#pragma once

#include <string>
#include <string_view>

namespace quillmark_lib::commands {

// is_unicode_white_space: the White_Space property (tab to CR, space, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
[[nodiscard]] bool is_unicode_white_space(char32_t c);

// trim_unicode: the text without white space at either end; bytes that are not valid
// UTF-8 are never white space, so they stay.
[[nodiscard]] std::string_view trim_unicode(std::string_view text);

// utf8_lossy: the bytes with every ill-formed sequence replaced by U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

}  // namespace quillmark_lib::commands
