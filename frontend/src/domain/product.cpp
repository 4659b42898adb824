#include "domain/product.hpp"


#include <algorithm>
#include <array>
#include <utility>

namespace quillmark_ui::domain::product {

namespace record = core::record;

Decimal clamp_stock_value(const std::optional<Decimal>& stock) {
    if (!stock || stock->is_negative()) return Decimal(0);
    return *stock;
}

record::ReadResult<std::optional<Decimal>> deserialize_clamped_stock(const record::Value& v) {
    auto read = record::read_value<std::optional<Decimal>>(v);
    if (!read) return tl::unexpected(std::move(read).error());
    return std::optional<Decimal>{clamp_stock_value(*read)};
}

record::ReadResult<std::map<std::string, std::string>> default_empty_map(const record::Value& v) {
    if (v.is_null()) return std::map<std::string, std::string>{};
    return record::read_value<std::map<std::string, std::string>>(v);
}

record::ReadResult<std::vector<Uuid>> default_empty_uuid_vec(const record::Value& v) {
    if (v.is_null()) return std::vector<Uuid>{};
    return record::read_value<std::vector<Uuid>>(v);
}

tl::expected<CatalogProduct, std::string> CatalogProduct::from_json(std::string_view text) {
    return record::from_json<CatalogProduct>(text);
}
std::string CatalogProduct::to_json() const { return record::to_json(*this); }

namespace {

// Lower-case mapping of the scripts shop attribute names are written in (Latin, Greek,
// Cyrillic, full-width Latin); other code points stay as they are.
void append_lower(std::string& out, char32_t c) {
    auto even_up = [](char32_t x) { return (x % 2 == 0) ? x + 1 : x; };
    auto odd_up = [](char32_t x) { return (x % 2 == 1) ? x + 1 : x; };
    char32_t l = c;
    if (c >= U'A' && c <= U'Z') l = c + 32;
    else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) l = c + 32;
    else if (c == 0x130) {  // İ lower-cases to i with a combining dot
        out += 'i';
        out += "\xCC\x87";
        return;
    } else if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) ||
               (c >= 0x14A && c <= 0x177))
        l = even_up(c);
    else if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) l = odd_up(c);
    else if (c == 0x178) l = 0xFF;
    else if (c == 0x386) l = 0x3AC;
    else if (c >= 0x388 && c <= 0x38A) l = c + 37;
    else if (c == 0x38C) l = 0x3CC;
    else if (c == 0x38E || c == 0x38F) l = c + 63;
    else if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB)) l = c + 32;
    else if (c >= 0x400 && c <= 0x40F) l = c + 80;
    else if (c >= 0x410 && c <= 0x42F) l = c + 32;
    else if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) l = even_up(c);
    else if (c == 0x1E9E) l = 0xDF;
    else if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF)) l = even_up(c);
    else if (c >= 0xFF21 && c <= 0xFF3A) l = c + 32;

    if (l < 0x80) {
        out += static_cast<char>(l);
    } else if (l < 0x800) {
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
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        bool valid = len != 0 && i + len <= s.size();
        for (std::size_t k = 1; valid && k < len; ++k)
            valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            out += s[i++];
            continue;
        }
        char32_t c = len == 1 ? b : b & (0x7F >> len);
        for (std::size_t k = 1; k < len; ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        append_lower(out, c);
        i += len;
    }
    return out;
}

// ascii_iequals: equal when ASCII letters are compared without case, every other byte exactly.
bool ascii_iequals(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

constexpr std::array<std::string_view, 2> priority_names{"talla", "color"};

std::optional<std::size_t> priority_of(std::string_view name) {
    for (std::size_t i = 0; i < priority_names.size(); ++i)
        if (ascii_iequals(name, priority_names[i])) return i;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> format_variant_attributes(
    const std::map<std::string, std::string>& attributes) {
    if (attributes.empty()) return std::nullopt;
    struct Piece {
        const std::string* name;
        const std::string* value;
        std::optional<std::size_t> priority;
        std::string lower;
    };
    std::vector<Piece> pieces;
    pieces.reserve(attributes.size());
    for (const auto& entry : attributes) {
        auto priority = priority_of(entry.first);
        pieces.push_back({&entry.first, &entry.second, priority,
                          priority ? std::string() : unicode_lower(entry.first)});
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        if (a.priority && b.priority) return *a.priority < *b.priority;
        if (a.priority || b.priority) return a.priority.has_value();
        return a.lower < b.lower;
    });
    std::string out;
    for (const auto& piece : pieces) {
        if (!out.empty()) out += " \xC2\xB7 ";
        out += *piece.name;
        out += ": ";
        out += *piece.value;
    }
    return out;
}

}  // namespace quillmark_ui::domain::product
