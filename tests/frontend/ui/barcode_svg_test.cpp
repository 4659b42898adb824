// Code 128 B against the standard's own bit patterns, and the SVG drawn from the modules.
#include "ui/components/pos/barcode_svg.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "toolkit/dom/dom.hpp"
#include "toolkit/dom/memory_dom.hpp"
#include "toolkit/reactive/reactive.hpp"

namespace barcode_svg_test {

using namespace quillmark_ui::ui::components::pos::barcode_svg;
using namespace toolkit::dom;

namespace {

// One character per module, '1' for a bar, so that patterns can be compared and cut as text.
std::string bits(const std::vector<bool>& modules) {
    std::string s;
    for (bool m : modules) s += m ? '1' : '0';
    return s;
}

}  // namespace

TEST(Code128B, AbcIsStartSymbolsCheckAndStopWithTheTerminationBar) {
    auto modules = encode_code128_b("ABC");
    ASSERT_TRUE(modules);
    // start B (104), A (33), B (34), C (35), check (104 + 33 + 68 + 105) % 103 = 1, stop + bar
    EXPECT_EQ(bits(*modules),
              "11010010000"
              "10100011000"
              "10001011000"
              "10001000110"
              "11001101100"
              "1100011101011");
    // Five symbols of 11 modules, from start to check, plus the 13 of the stop with its bar: 55 +
    // 13 = 68.
    EXPECT_EQ(modules->size(), 68u);
    EXPECT_EQ(encode_code128_b("  ABC \t"), modules);  // surrounding blanks are not encoded
}

TEST(Code128B, CharacterValues) {
    struct Case {
        char32_t c;
        // The value is the code point less 32, for 32 to 127, so 'A' (65) gives 33. Anything
        // outside that range has none.
        std::optional<int> value;
    } cases[] = {{U' ', 0},
                 {U'!', 1},
                 {U'0', 16},
                 {U'A', 33},
                 {U'~', 94},
                 {0x7F, 95},
                 {0x1F, std::nullopt},
                 {U'\n', std::nullopt},
                 {0x80, std::nullopt},
                 {U'Ñ', std::nullopt}};
    // The cast makes a failure print the code as a number.
    for (const auto& c : cases) EXPECT_EQ(code128_b_value(c.c), c.value) << static_cast<unsigned>(c.c);
}

TEST(Code128B, RefusesWhatCodeSetBCannotCarry) {
    // One character that cannot be carried refuses the whole value; it is not left out. A tab is
    // dropped at the ends but refused in the middle, and a value of blanks is empty once trimmed.
    for (const char* value : {"", "   ", "FV-Ñ1", "A\tB", "caf\xc3\xa9", "\x1f"})
        EXPECT_FALSE(encode_code128_b(value)) << value;
    EXPECT_TRUE(encode_code128_b("FE-1001 /x~\x7f"));
}

TEST(Code128B, EverySymbolIsElevenModulesOfThreeBarsAndThreeSpaces) {
    // One character at a time reaches every data pattern (0-95) and many check symbols.
    for (int c = 0x20; c <= 0x7F; ++c) {
        std::string value(1, static_cast<char>(c));
        // Between two other characters the blank survives the trimming and its pattern is still
        // reached.
        if (c == ' ') value = "! !";  // a lone blank is trimmed away
        auto modules = encode_code128_b(value);
        ASSERT_TRUE(modules) << c;
        // Start, check and stop add three symbols, and the termination bar two modules: one
        // character gives 11 x 4 + 2 = 46.
        ASSERT_EQ(modules->size(), 11 * (value.size() + 3) + 2);
        std::string b = bits(*modules);
        // Stops short of the last 13 modules, which do not follow the shape of the other symbols.
        // With 46 modules it looks at positions 0, 11 and 22.
        for (std::size_t at = 0; at + 13 < b.size(); at += 11) {
            std::string symbol = b.substr(at, 11);
            int runs = 0, bar_modules = 0;
            for (std::size_t i = 0; i < symbol.size(); ++i) {
                if (symbol[i] == '1') ++bar_modules;
                // A run starts at the first module and wherever the colour changes. Six runs
                // beginning with a bar and ending with a space are three of each.
                if (i == 0 || symbol[i] != symbol[i - 1]) ++runs;
            }
            EXPECT_EQ(symbol.front(), '1') << c << " at " << at;
            EXPECT_EQ(symbol.back(), '0') << c << " at " << at;
            EXPECT_EQ(runs, 6) << c << " at " << at;
            EXPECT_EQ(bar_modules % 2, 0) << c << " at " << at;  // Code 128's parity rule
        }
        EXPECT_EQ(b.substr(b.size() - 13), "1100011101011");
    }
}

TEST(Code128B, ValueOfManyCharactersHasTheCheckOfWeightedPositions) {
    // "00": (104 + 16 * 1 + 16 * 2) % 103 = 49, the pattern 211331
    auto modules = encode_code128_b("00");
    ASSERT_TRUE(modules);
    // The check is the fourth symbol, after the start and two characters, so it begins at module 3
    // x 11 = 33.
    EXPECT_EQ(bits(*modules).substr(33, 11), "11010001110");
}

// Each run of bars starts at its module index times the module width. In the first case the second
// run begins at module 3, so x is 4.50. Blank modules draw nothing but count towards the width,
// which is never less than 1, even with no modules.
TEST(SvgPath, OneRectanglePerRunOfBars) {
    struct Case {
        std::vector<bool> modules;
        double module_width, height;
        std::string d;
        double width;
    } cases[] = {
        {{true, true, false, true}, 1.5, 40, "M0.00,0h3.00v40.00h-3.00ZM4.50,0h1.50v40.00h-1.50Z", 6},
        {{false, true, false}, 1.2, 40, "M1.20,0h1.20v40.00h-1.20Z", 3.6},
        {{}, 1.2, 40, "", 1},
        {{false}, 0.5, 10, "", 1},
    };
    for (const auto& c : cases) {
        SvgPath p = modules_to_svg_path(c.modules, c.module_width, c.height);
        EXPECT_EQ(p.d, c.d);
        // 3 x 1.2 is not exact in binary, so the widths are compared with a small tolerance.
        EXPECT_DOUBLE_EQ(p.width, c.width);
    }
}

class BarcodeSvgTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_shared<MemoryDom>();
        // The backend is shared by the whole process, so it has to be set before a test mounts
        // anything.
        set_backend(doc);
    }
    void TearDown() override {
        // The mounted tree is released while its backend is still set; only then is the backend
        // taken away.
        root.reset();
        set_backend(nullptr);
    }
    std::shared_ptr<MemoryDom> doc;
    // Empty until a test mounts something, and an optional so that TearDown can release it early.
    std::optional<toolkit::reactive::Root> root;
};

TEST_F(BarcodeSvgTest, DrawsTheBarsAndTheValueUnderThem) {
    root.emplace(mount([] { return BarcodeSvg({"ABC"}); }));
    auto svgs = doc->find_all(doc->body(), "svg");
    ASSERT_EQ(svgs.size(), 1u);
    NodeId s = svgs[0];
    // 68 modules of 1.2
    EXPECT_EQ(doc->attribute(s, "width"), "81.60");
    EXPECT_EQ(doc->attribute(s, "height"), "40.00");
    EXPECT_EQ(doc->attribute(s, "viewBox"), "0 0 81.60 40.00");
    EXPECT_EQ(doc->attribute(s, "xmlns"), "http://www.w3.org/2000/svg");
    EXPECT_EQ(doc->attribute(s, "role"), "img");
    EXPECT_EQ(doc->attribute(s, "aria-label"), "Código de barras ABC");
    NodeId path = doc->find_all(s, "path").at(0);
    EXPECT_EQ(doc->attribute(path, "fill"), "#000");
    // rfind from position 0 checks only how the path begins. The start symbol opens with two bars,
    // 2 x 1.2 = 2.40 wide.
    EXPECT_EQ(doc->attribute(path, "d")->rfind("M0.00,0h2.40v40.00h-2.40Z", 0), 0u);
    // The label of the svg is an attribute and not text, so the value appears exactly once.
    EXPECT_EQ(doc->text_content(doc->body()), "ABC");
    NodeId container = doc->children(doc->body()).at(0);
    EXPECT_NE(doc->attribute(container, "class")->find("pos-barcode"), std::string::npos);
}

TEST_F(BarcodeSvgTest, AValueItCannotEncodeShowsOnlyItsText) {
    // The Ñ makes the encoder refuse the value, and the component then shows the text without an
    // svg.
    root.emplace(mount([] { return BarcodeSvg({"FV-Ñ<b>"}); }));
    EXPECT_TRUE(doc->find_all(doc->body(), "svg").empty());
    EXPECT_EQ(doc->text_content(doc->body()), "FV-Ñ<b>");
    EXPECT_TRUE(doc->find_all(doc->body(), "b").empty());  // text, never markup
}

}  // namespace barcode_svg_test
