// barcode_svg: Code 128 (code set B) as inline SVG, for document numbers on printed receipts
// and vouchers. The encoding is pure; the view only draws what it answers.
// Invariant: a value that cannot be encoded draws no bars, only its text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components::pos::barcode_svg {

// code128_b_value: the code set B value (0-95) of a character from U+0020 to U+007F.
std::optional<int> code128_b_value(char32_t c);

// encode_code128_b: the modules (true = bar) of the value trimmed of blanks: start B, the
// characters, the check symbol, stop and the termination bar; none for an empty value or a
// character outside code set B.
std::optional<std::vector<bool>> encode_code128_b(std::string_view value);

struct SvgPath {
    std::string d;
    double width = 1;  // at least 1
};

// modules_to_svg_path: one closed rectangle per run of bars, coordinates with 2 decimals.
SvgPath modules_to_svg_path(const std::vector<bool>& modules, double module_width, double height);

struct BarcodeSvgProps {
    std::string value;
    double bar_width = 1.2;
    double bar_height = 40.0;
};

// BarcodeSvg: the bars and, under them, the value as text.
toolkit::dom::Node BarcodeSvg(BarcodeSvgProps props);

}  // namespace quillmark_ui::ui::components::pos::barcode_svg
