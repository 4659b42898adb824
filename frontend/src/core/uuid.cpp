/*
 * Turns text into the 16 bytes of an identifier and back. Parsing peels off a wrapper, checks
 * where the hyphens stand and leaves the digits to one hex decoder; writing builds the 32-digit
 * form first and cuts the hyphenated one from it. No state is shared between calls.
 */
#include "core/uuid.hpp"

namespace quillmark_ui::core::uuid {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Precondition: at least 32 characters, which parse ensures by length or by counting hyphens. Two
// digits make a byte: "4f" is 4 * 16 + 15 = 79.
std::optional<Uuid> from_hex32(std::string_view digits) {
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < 16; ++i) {
        int hi = hex_value(digits[2 * i]);
        int lo = hex_value(digits[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Uuid(bytes);
}

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
    // 45 is the 9-character prefix plus 36, so the prefix is accepted only before the hyphenated
    // form, and never together with braces.
    if (text.size() == 45 && text.substr(0, 9) == "urn:uuid:") text.remove_prefix(9);
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() == 32) return from_hex32(text);
    if (text.size() != 36) return std::nullopt;
    std::string digits;
    for (std::size_t i = 0; i < 36; ++i) {
        bool dash_place = i == 8 || i == 13 || i == 18 || i == 23;
        // Rejects a missing hyphen as well as a misplaced one, so exactly 32 characters reach the
        // decoder.
        if (dash_place != (text[i] == '-')) return std::nullopt;
        if (!dash_place) digits += text[i];
    }
    return from_hex32(digits);
}

Uuid Uuid::new_v4(std::array<std::uint8_t, 16> random_bytes) {
    // The high half of byte 6 becomes the version, 4: 0xAB turns into 0x4B.
    random_bytes[6] = static_cast<std::uint8_t>((random_bytes[6] & 0x0F) | 0x40);
    // The top two bits of byte 8 become the variant, binary 10: 0xFF turns into 0xBF.
    random_bytes[8] = static_cast<std::uint8_t>((random_bytes[8] & 0x3F) | 0x80);
    return Uuid(random_bytes);
}

std::string Uuid::to_simple() const {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (auto b : bytes_) {
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    return out;
}

std::string Uuid::to_string() const {
    std::string s = to_simple();
    return s.substr(0, 8) + "-" + s.substr(8, 4) + "-" + s.substr(12, 4) + "-" + s.substr(16, 4) + "-" +
           s.substr(20);
}

bool Uuid::is_nil() const {
    for (auto b : bytes_)
        if (b != 0) return false;
    return true;
}

}  // namespace quillmark_ui::core::uuid
