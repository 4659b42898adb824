/*
 * Reads and writes catalogue products, and prepares their texts for comparison and display. While
 * a product is read, the helpers here turn null or negative stock into 0 and null collections into
 * empty ones. Lower-casing decodes UTF-8 one character at a time, maps it through a sorted table
 * of ranges and encodes the result again. The attribute formatter uses that lower-cased form to
 * order names, after putting size and colour first. The functions keep no state between calls; the
 * tables they share are constant.
 */
#include "domain/product.hpp"

#include "core/ascii.hpp"
#include "core/order.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

namespace quillmark_ui::domain::product {

namespace record = core::record;

Decimal clamp_stock_value(const std::optional<Decimal>& stock) {
    if (!stock || stock->is_negative()) return Decimal(0);
    return *stock;
}

record::ReadResult<std::optional<Decimal>> deserialize_clamped_stock(const record::Value& v) {
    // QM_TRY hands a read error straight back to the caller, so only a value that was read, or
    // null, reaches the clamp.
    auto read = QM_TRY(record::read_value<std::optional<Decimal>>(v));
    // The optional returned here always holds a value: null gives 0, -3 gives 0 and 5 stays 5.
    return std::optional<Decimal>{clamp_stock_value(read)};
}

record::ReadResult<std::map<std::string, std::string>> default_empty_map(const record::Value& v) {
    // Null is answered before read_value is called; for other input its result, error included, is
    // passed on unchanged.
    if (v.is_null()) return std::map<std::string, std::string>{};
    return record::read_value<std::map<std::string, std::string>>(v);
}

record::ReadResult<std::vector<Uuid>> default_empty_uuid_vec(const record::Value& v) {
    if (v.is_null()) return std::vector<Uuid>{};
    return record::read_value<std::vector<Uuid>>(v);
}

core::record::ReadResult<CatalogProduct> CatalogProduct::from_json(std::string_view text) {
    return record::from_json<CatalogProduct>(text);
}
std::string CatalogProduct::to_json() const {
    return record::to_json(*this);
}

namespace {

// The simple lower-case mappings of Unicode 14 as runs: every code point from `first` to
// `last` in steps of `stride` lower-cases to itself + `delta`. U+0130 is the one letter whose
// lower-case form is two code points; it is handled on its own.
struct LowerRun {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    std::uint32_t stride;
};

// Rows must stay in ascending order and must not overlap, because simple_lower finds its row by
// binary search on `last`. A stride of 2 covers stretches where capital and small letters
// alternate, so that only the capitals are mapped.
constexpr LowerRun lower_runs[] = {
    {0x0041, 0x005A, 32, 1},     {0x00C0, 0x00D6, 32, 1},     {0x00D8, 0x00DE, 32, 1},
    {0x0100, 0x012E, 1, 2},      {0x0132, 0x0136, 1, 2},      {0x0139, 0x0147, 1, 2},
    {0x014A, 0x0176, 1, 2},      {0x0178, 0x0178, -121, 1},   {0x0179, 0x017D, 1, 2},
    {0x0181, 0x0181, 210, 1},    {0x0182, 0x0184, 1, 2},      {0x0186, 0x0186, 206, 1},
    {0x0187, 0x0187, 1, 1},      {0x0189, 0x018A, 205, 1},    {0x018B, 0x018B, 1, 1},
    {0x018E, 0x018E, 79, 1},     {0x018F, 0x018F, 202, 1},    {0x0190, 0x0190, 203, 1},
    {0x0191, 0x0191, 1, 1},      {0x0193, 0x0193, 205, 1},    {0x0194, 0x0194, 207, 1},
    {0x0196, 0x0196, 211, 1},    {0x0197, 0x0197, 209, 1},    {0x0198, 0x0198, 1, 1},
    {0x019C, 0x019C, 211, 1},    {0x019D, 0x019D, 213, 1},    {0x019F, 0x019F, 214, 1},
    {0x01A0, 0x01A4, 1, 2},      {0x01A6, 0x01A6, 218, 1},    {0x01A7, 0x01A7, 1, 1},
    {0x01A9, 0x01A9, 218, 1},    {0x01AC, 0x01AC, 1, 1},      {0x01AE, 0x01AE, 218, 1},
    {0x01AF, 0x01AF, 1, 1},      {0x01B1, 0x01B2, 217, 1},    {0x01B3, 0x01B5, 1, 2},
    {0x01B7, 0x01B7, 219, 1},    {0x01B8, 0x01B8, 1, 1},      {0x01BC, 0x01BC, 1, 1},
    {0x01C4, 0x01C4, 2, 1},      {0x01C5, 0x01C5, 1, 1},      {0x01C7, 0x01C7, 2, 1},
    {0x01C8, 0x01C8, 1, 1},      {0x01CA, 0x01CA, 2, 1},      {0x01CB, 0x01DB, 1, 2},
    {0x01DE, 0x01EE, 1, 2},      {0x01F1, 0x01F1, 2, 1},      {0x01F2, 0x01F4, 1, 2},
    {0x01F6, 0x01F6, -97, 1},    {0x01F7, 0x01F7, -56, 1},    {0x01F8, 0x021E, 1, 2},
    {0x0220, 0x0220, -130, 1},   {0x0222, 0x0232, 1, 2},      {0x023A, 0x023A, 10795, 1},
    {0x023B, 0x023B, 1, 1},      {0x023D, 0x023D, -163, 1},   {0x023E, 0x023E, 10792, 1},
    {0x0241, 0x0241, 1, 1},      {0x0243, 0x0243, -195, 1},   {0x0244, 0x0244, 69, 1},
    {0x0245, 0x0245, 71, 1},     {0x0246, 0x024E, 1, 2},      {0x0370, 0x0372, 1, 2},
    {0x0376, 0x0376, 1, 1},      {0x037F, 0x037F, 116, 1},    {0x0386, 0x0386, 38, 1},
    {0x0388, 0x038A, 37, 1},     {0x038C, 0x038C, 64, 1},     {0x038E, 0x038F, 63, 1},
    {0x0391, 0x03A1, 32, 1},     {0x03A3, 0x03AB, 32, 1},     {0x03CF, 0x03CF, 8, 1},
    {0x03D8, 0x03EE, 1, 2},      {0x03F4, 0x03F4, -60, 1},    {0x03F7, 0x03F7, 1, 1},
    {0x03F9, 0x03F9, -7, 1},     {0x03FA, 0x03FA, 1, 1},      {0x03FD, 0x03FF, -130, 1},
    {0x0400, 0x040F, 80, 1},     {0x0410, 0x042F, 32, 1},     {0x0460, 0x0480, 1, 2},
    {0x048A, 0x04BE, 1, 2},      {0x04C0, 0x04C0, 15, 1},     {0x04C1, 0x04CD, 1, 2},
    {0x04D0, 0x052E, 1, 2},      {0x0531, 0x0556, 48, 1},     {0x10A0, 0x10C5, 7264, 1},
    {0x10C7, 0x10C7, 7264, 1},   {0x10CD, 0x10CD, 7264, 1},   {0x13A0, 0x13EF, 38864, 1},
    {0x13F0, 0x13F5, 8, 1},      {0x1C90, 0x1CBA, -3008, 1},  {0x1CBD, 0x1CBF, -3008, 1},
    {0x1E00, 0x1E94, 1, 2},      {0x1E9E, 0x1E9E, -7615, 1},  {0x1EA0, 0x1EFE, 1, 2},
    {0x1F08, 0x1F0F, -8, 1},     {0x1F18, 0x1F1D, -8, 1},     {0x1F28, 0x1F2F, -8, 1},
    {0x1F38, 0x1F3F, -8, 1},     {0x1F48, 0x1F4D, -8, 1},     {0x1F59, 0x1F5F, -8, 2},
    {0x1F68, 0x1F6F, -8, 1},     {0x1F88, 0x1F8F, -8, 1},     {0x1F98, 0x1F9F, -8, 1},
    {0x1FA8, 0x1FAF, -8, 1},     {0x1FB8, 0x1FB9, -8, 1},     {0x1FBA, 0x1FBB, -74, 1},
    {0x1FBC, 0x1FBC, -9, 1},     {0x1FC8, 0x1FCB, -86, 1},    {0x1FCC, 0x1FCC, -9, 1},
    {0x1FD8, 0x1FD9, -8, 1},     {0x1FDA, 0x1FDB, -100, 1},   {0x1FE8, 0x1FE9, -8, 1},
    {0x1FEA, 0x1FEB, -112, 1},   {0x1FEC, 0x1FEC, -7, 1},     {0x1FF8, 0x1FF9, -128, 1},
    {0x1FFA, 0x1FFB, -126, 1},   {0x1FFC, 0x1FFC, -9, 1},     {0x2126, 0x2126, -7517, 1},
    {0x212A, 0x212A, -8383, 1},  {0x212B, 0x212B, -8262, 1},  {0x2132, 0x2132, 28, 1},
    {0x2160, 0x216F, 16, 1},     {0x2183, 0x2183, 1, 1},      {0x24B6, 0x24CF, 26, 1},
    {0x2C00, 0x2C2F, 48, 1},     {0x2C60, 0x2C60, 1, 1},      {0x2C62, 0x2C62, -10743, 1},
    {0x2C63, 0x2C63, -3814, 1},  {0x2C64, 0x2C64, -10727, 1}, {0x2C67, 0x2C6B, 1, 2},
    {0x2C6D, 0x2C6D, -10780, 1}, {0x2C6E, 0x2C6E, -10749, 1}, {0x2C6F, 0x2C6F, -10783, 1},
    {0x2C70, 0x2C70, -10782, 1}, {0x2C72, 0x2C72, 1, 1},      {0x2C75, 0x2C75, 1, 1},
    {0x2C7E, 0x2C7F, -10815, 1}, {0x2C80, 0x2CE2, 1, 2},      {0x2CEB, 0x2CED, 1, 2},
    {0x2CF2, 0x2CF2, 1, 1},      {0xA640, 0xA66C, 1, 2},      {0xA680, 0xA69A, 1, 2},
    {0xA722, 0xA72E, 1, 2},      {0xA732, 0xA76E, 1, 2},      {0xA779, 0xA77B, 1, 2},
    {0xA77D, 0xA77D, -35332, 1}, {0xA77E, 0xA786, 1, 2},      {0xA78B, 0xA78B, 1, 1},
    {0xA78D, 0xA78D, -42280, 1}, {0xA790, 0xA792, 1, 2},      {0xA796, 0xA7A8, 1, 2},
    {0xA7AA, 0xA7AA, -42308, 1}, {0xA7AB, 0xA7AB, -42319, 1}, {0xA7AC, 0xA7AC, -42315, 1},
    {0xA7AD, 0xA7AD, -42305, 1}, {0xA7AE, 0xA7AE, -42308, 1}, {0xA7B0, 0xA7B0, -42258, 1},
    {0xA7B1, 0xA7B1, -42282, 1}, {0xA7B2, 0xA7B2, -42261, 1}, {0xA7B3, 0xA7B3, 928, 1},
    {0xA7B4, 0xA7C2, 1, 2},      {0xA7C4, 0xA7C4, -48, 1},    {0xA7C5, 0xA7C5, -42307, 1},
    {0xA7C6, 0xA7C6, -35384, 1}, {0xA7C7, 0xA7C9, 1, 2},      {0xA7D0, 0xA7D0, 1, 1},
    {0xA7D6, 0xA7D8, 1, 2},      {0xA7F5, 0xA7F5, 1, 1},      {0xFF21, 0xFF3A, 32, 1},
    {0x10400, 0x10427, 40, 1},   {0x104B0, 0x104D3, 40, 1},   {0x10570, 0x1057A, 39, 1},
    {0x1057C, 0x1058A, 39, 1},   {0x1058C, 0x10592, 39, 1},   {0x10594, 0x10595, 39, 1},
    {0x10C80, 0x10CB2, 64, 1},   {0x118A0, 0x118BF, 32, 1},   {0x16E40, 0x16E5F, 32, 1},
    {0x1E900, 0x1E921, 34, 1},
};

// The search finds the first run whose `last` is not below c; that run may still start after c, or
// step over it, and then c is returned unchanged. U+00D7 lands on the run from U+00D8 and is below
// its start. U+0101 lies inside the run from U+0100, but its offset 1 is not a multiple of the
// stride 2.
char32_t simple_lower(char32_t c) {
    const LowerRun* run = std::lower_bound(std::begin(lower_runs), std::end(lower_runs), c,
                                           [](const LowerRun& r, char32_t x) { return r.last < x; });
    if (run == std::end(lower_runs) || c < run->first || (c - run->first) % run->stride != 0) return c;
    // The sum is signed because some deltas are negative: U+0178 is 376, and 376 - 121 = 255,
    // which is U+00FF.
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + run->delta);
}

void append_lower(std::string& out, char32_t c) {
    // The table has no run for U+0130, so without this branch the letter would come out unchanged.
    if (c == 0x130) {  // İ lower-cases to i with a combining dot
        out += 'i';
        out += "\xCC\x87";
        return;
    }
    // The encoded length below is chosen from the lower-cased code point, since it can differ from
    // the source's. U+212A takes three bytes but becomes the single byte 'k', while U+023A takes
    // two and becomes U+2C65, which takes three.
    char32_t l = simple_lower(c);

    if (l < 0x80) {
        out += static_cast<char>(l);
    } else if (l < 0x800) {
        // The lead byte holds the top bits and each following byte six more: U+00F1 gives 0xC0 | 3
        // = 0xC3, then 0x80 | 0x31 = 0xB1.
        out += static_cast<char>(0xC0 | (l >> 6));
        out += static_cast<char>(0x80 | (l & 0x3F));
    } else if (l < 0x10000) {
        out += static_cast<char>(0xE0 | (l >> 12));
        out += static_cast<char>(0x80 | ((l >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (l & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (l >> 18));
        out += static_cast<char>(0x80 | ((l >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((l >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (l & 0x3F));
    }
}

// UTF-8 keeps code point order, so the lower-cased texts compare byte by byte.
std::string unicode_lower(std::string_view s) {
    std::string out;
    // This is a starting size, not a limit, as some letters grow when lower-cased.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The leading bits give the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3
        // and 11110xxx is 4. A continuation byte or any other lead gives 0 and is treated as
        // invalid.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // The length check must come before the loop, which reads up to s[i + len - 1]; a sequence
        // cut off by the end of the text is invalid.
        bool valid = len != 0 && i + len <= s.size();
        for (std::size_t k = 1; valid && k < len; ++k)
            valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        // Only one byte is copied and skipped, so decoding resumes at the very next byte and a
        // valid character after a bad one is still lower-cased.
        if (!valid) {
            out += s[i++];
            continue;
        }
        // The mask strips the length marker from the lead byte, leaving 5, 4 or 3 payload bits for
        // lengths 2, 3 and 4. For C3 91 that is 3, and the loop then gives (3 << 6) | 0x11 = 0xD1.
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        append_lower(out, c);
        i += len;
    }
    return out;
}

// ascii_iequals: equal when ASCII letters are compared without case, every other byte exactly.
bool ascii_iequals(std::string_view a, std::string_view b) {
    return core::ascii::iequals(a, b);
}

// The position is the rank: "talla" is 0 and sorts before "color" at 1. Names added here should be
// ASCII, because the comparison folds only ASCII case.
constexpr std::array<std::string_view, 2> priority_names{"talla", "color"};

std::optional<std::size_t> priority_of(std::string_view name) {
    for (std::size_t i = 0; i < priority_names.size(); ++i)
        if (ascii_iequals(name, priority_names[i])) return i;
    return std::nullopt;
}

}  // namespace

CatalogList make_catalog_list(std::vector<CatalogProduct> products) {
    // The vector is moved into the shared object, so a caller that passes a temporary pays for no
    // copy of the products.
    return std::make_shared<const std::vector<CatalogProduct>>(std::move(products));
}

std::string lower_text(std::string_view s) {
    return unicode_lower(s);
}

std::optional<std::string> format_variant_attributes(const std::map<std::string, std::string>& attributes) {
    if (attributes.empty()) return std::nullopt;
    struct Piece {
        // These pointers refer to entries of the caller's map, which stays alive and unchanged
        // throughout the call, so names and values are not copied for sorting.
        const std::string* name;
        const std::string* value;
        std::optional<std::size_t> priority;
        std::string lower;
    };
    std::vector<Piece> pieces;
    pieces.reserve(attributes.size());
    for (const auto& entry : attributes) {
        auto priority = priority_of(entry.first);
        // The lower-cased name is built only for names without a priority, since the comparison
        // below does not read it for the others.
        pieces.push_back(
            {&entry.first, &entry.second, priority, priority ? std::string() : unicode_lower(entry.first)});
    }
    // Ranked names come first by rank, then the rest by lower-cased name. A stable sort matters
    // for names that differ only in case: "Marca" and "marca" compare equal here and keep the
    // map's order, "Marca" first.
    core::order::stable_sort(pieces, [](const Piece& a, const Piece& b) {
        if (a.priority && b.priority) return *a.priority < *b.priority;
        if (a.priority || b.priority) return a.priority.has_value();
        return a.lower < b.lower;
    });
    std::string out;
    for (const auto& piece : pieces) {
        // Testing `out` is enough to spot the first piece, because each piece adds at least ": ",
        // even with an empty name and value.
        if (!out.empty()) out += " \xC2\xB7 ";
        // The name is written with its original casing; the lower-cased form serves only for
        // sorting.
        out += *piece.name;
        out += ": ";
        out += *piece.value;
    }
    return out;
}

}  // namespace quillmark_ui::domain::product
