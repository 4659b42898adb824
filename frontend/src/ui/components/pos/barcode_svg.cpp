/*
 * Turns a text into a row of equal-width modules, bar or space, and draws that row as a single SVG
 * path. The text is trimmed and each byte mapped to a symbol value; a start symbol, a weighted
 * check symbol and a stop symbol are added around them. Neighbouring bar modules are then merged
 * into rectangles, scaled only at that point, so the encoding does not depend on the printed size.
 * A text that cannot be encoded gives no modules, and the view then shows just the caption.
 */
#include "ui/components/pos/barcode_svg.hpp"

#include <array>
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "core/text.hpp"
#include "toolkit/dom/tags.hpp"

namespace quillmark_ui::ui::components::pos::barcode_svg {

using namespace toolkit::dom;

namespace {

// Both constants are positions in `widths`; the start value also seeds the check sum.
constexpr int start_b = 104;
constexpr int stop = 106;

// The standard Code 128 symbols as bar, space, bar, space, bar, space widths (value 0-106).
constexpr std::array<const char*, 107> widths = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "233111",
};

// Each digit is a run length, and the colour flips after each one, starting with a bar. Value 0,
// "212222", gives 2 bars, 1 space, 2 bars, 2 spaces, 2 bars, 2 spaces: 11 modules. The value must
// be from 0 to 106, since the table is indexed without a check.
void append_symbol(std::vector<bool>& modules, int value) {
    bool bar = true;
    for (const char* w = widths[static_cast<std::size_t>(value)]; *w; ++w, bar = !bar)
        modules.insert(modules.end(), static_cast<std::size_t>(*w - '0'), bar);
}

// The C library's, not fmt's: the module carries no fmt writer for doubles.
std::string two(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

}  // namespace

// The value is the distance from the space character: 'A' (65) gives 33, and the last accepted
// code, 0x7F, gives 95.
std::optional<int> code128_b_value(char32_t c) {
    if (c < 0x20 || c > 0x7F) return std::nullopt;
    return static_cast<int>(c) - 32;
}

std::optional<std::vector<bool>> encode_code128_b(std::string_view value) {
    std::string_view text = core::text::trim(value);
    if (text.empty()) return std::nullopt;
    std::vector<int> values;
    values.reserve(text.size());
    // Bytes of a multi-byte UTF-8 character are all above 0x7F, so a byte check suffices.
    for (unsigned char c : text) {
        auto v = code128_b_value(c);
        // One unsupported byte rejects the whole text, since bars with a character left out would
        // scan as a different number.
        if (!v) return std::nullopt;
        values.push_back(*v);
    }
    // Each value is weighted by its position counted from 1, so swapped characters change the sum.
    // For "AB": 104 + 33×1 + 34×2 = 205, and 205 % 103 = 102 is the check symbol.
    long sum = start_b;
    for (std::size_t i = 0; i < values.size(); ++i)
        sum += static_cast<long>(values[i]) * static_cast<long>(i + 1);
    std::vector<bool> modules;
    // Start, check and stop add three symbols of 11 modules, and the termination bar adds 2. "AB"
    // takes 11 × 5 + 2 = 57.
    modules.reserve(11 * (values.size() + 3) + 2);
    append_symbol(modules, start_b);
    for (int v : values) append_symbol(modules, v);
    append_symbol(modules, static_cast<int>(sum % 103));
    append_symbol(modules, stop);
    modules.insert(modules.end(), 2, true);  // termination bar
    return modules;
}

SvgPath modules_to_svg_path(const std::vector<bool>& modules, double module_width, double height) {
    SvgPath out;
    double x = 0;
    std::size_t i = 0;
    while (i < modules.size()) {
        if (!modules[i]) {
            x += module_width;
            ++i;
            continue;
        }
        std::size_t run = 0;
        while (i + run < modules.size() && modules[i + run]) ++run;
        double w = static_cast<double>(run) * module_width;
        out.d += fmt::format("M{},0h{}v{}h-{}Z", two(x), two(w), two(height), two(w));
        x += w;
        i += run;
    }
    // Without modules `x` stays 0, and the minimum keeps the width usable in a viewBox.
    out.width = x < 1 ? 1 : x;
    return out;
}

// The bars start as an empty fragment and are replaced only when encoding succeeds. They carry the
// trimmed value, while the caption and the aria-label show the value as given.
Node BarcodeSvg(BarcodeSvgProps props) {
    auto modules = encode_code128_b(props.value);
    Node bars = Node::fragment({});
    if (modules) {
        SvgPath path = modules_to_svg_path(*modules, props.bar_width, props.bar_height);
        bars =
            svg(attr("xmlns", svg_ns), attr("width", two(path.width)), attr("height", two(props.bar_height)),
                attr("viewBox", fmt::format("0 0 {} {}", two(path.width), two(props.bar_height))),
                attr("role", "img"), attr("aria-label", "Código de barras " + props.value),
                cls("block mx-auto max-w-full"), svg_path(attr("d", path.d), attr("fill", "#000")));
    }
    return div(cls("pos-barcode flex flex-col items-center gap-1"), std::move(bars),
               div(cls("font-mono text-[10px] text-center break-all"), props.value));
}

}  // namespace quillmark_ui::ui::components::pos::barcode_svg
