// ASCII case folding: only A-Z fold; accented letters and every other byte stay as they are,
// so a search for "ñ" never matches "Ñ" by accident and no UTF-8 sequence is broken.
#include "core/ascii.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ascii_test {

namespace ascii = quillmark_ui::core::ascii;

TEST(Ascii, LowerFoldsOnlyTheAsciiLetters) {
    struct Case {
        const char* text;
        const char* lowered;
    } cases[] = {
        {"", ""},
        {"Consumidor FINAL", "consumidor final"},
        {"abc-XYZ_09", "abc-xyz_09"},
        {"@[`{", "@[`{"},                // the bytes around A-Z and a-z
        {"ÑANDÚ Árbol", "ÑandÚ Árbol"},  // Ú and Á are not ASCII
        {"Content-Type", "content-type"},
    };
    for (const auto& c : cases) EXPECT_EQ(ascii::lower(c.text), c.lowered) << c.text;
}

TEST(Ascii, IequalsComparesWithoutAsciiCaseOnly) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"VOID", "void", true},
        {"Closed", "closed", true},
        {"closed", "close", false},
        {"Ñ", "ñ", false},  // not folded: a different byte sequence
        {"a@", "A`", false},
        {"Consumidor Final", "consumidor final", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ascii::iequals(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(ascii::iequals(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

}  // namespace ascii_test
