// ascii: case folding of A-Z only. Searches, header names and fixed labels ignore ASCII
// case; every other byte (accented letters, UTF-8 sequences) stays as it is, so a fold never
// changes a text's length or splits a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmark_ui::core::ascii {

// lower: `c` with A-Z lowered.
constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// lower: `text` with A-Z lowered.
inline std::string lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) c = lower(c);
    return out;
}

// iequals: equal when A-Z and a-z are compared without case, every other byte exactly.
constexpr bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace quillmark_ui::core::ascii
