// uuid: a 128-bit identifier, written as 36 lower-case hyphenated hex characters.
// Parsing accepts the hyphenated, 32-digit, braced and "urn:uuid:" forms, any case.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/fn.hpp"

namespace quillmark_ui::core::uuid {

class Uuid {
public:
    constexpr Uuid() = default;  // the nil UUID
    explicit constexpr Uuid(std::array<std::uint8_t, 16> bytes) : bytes_(bytes) {}

    static std::optional<Uuid> parse(std::string_view text);
    // new_v4: a random (version 4) UUID from 16 bytes of randomness.
    static Uuid new_v4(std::array<std::uint8_t, 16> random_bytes);

    std::string to_string() const;  // hyphenated, lower case
    std::string to_simple() const;  // 32 hex digits, lower case
    // short_id: the first 8 characters of the 32-digit form.
    std::string short_id() const { return to_simple().substr(0, 8); }
    bool is_nil() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    friend bool operator==(const Uuid& a, const Uuid& b) { return a.bytes_ == b.bytes_; }
    // Spelled out: libc++ of the WebAssembly build has no <=> for std::array.
    friend std::strong_ordering operator<=>(const Uuid& a, const Uuid& b) {
        for (std::size_t i = 0; i < a.bytes_.size(); ++i)
            if (a.bytes_[i] != b.bytes_[i]) return a.bytes_[i] <=> b.bytes_[i];
        return std::strong_ordering::equal;
    }

private:
    std::array<std::uint8_t, 16> bytes_{};
};

// RandomSource: fills 16 bytes; the browser's crypto in the page, a fixed source in tests.
using RandomSource = toolkit::Fn<std::array<std::uint8_t, 16>()>;

}  // namespace quillmark_ui::core::uuid

namespace quillmark_ui::core {
using uuid::Uuid;
}  // namespace quillmark_ui::core

template <>
struct std::hash<quillmark_ui::core::uuid::Uuid> {
    std::size_t operator()(const quillmark_ui::core::uuid::Uuid& u) const noexcept {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a, 64-bit even where size_t is 32
        for (auto b : u.bytes()) h = (h ^ b) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};
