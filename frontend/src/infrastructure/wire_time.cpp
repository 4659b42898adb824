// wire_time: time and text forms of the wire (see wire_time.hpp).
#include "infrastructure/wire_time.hpp"

#include <chrono>
#include <random>

#include "common/json/json.hpp"

namespace quillmark_ui::infrastructure::wire_time {

// Splits one nanosecond count into whole seconds and the remainder: 1500000000 ns becomes 1 s and
// 500000000 ns.
core::DateTime utc_now() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    auto seconds = nanos / 1000000000;
    return core::DateTime::from_unix(seconds, static_cast<std::uint32_t>(nanos % 1000000000));
}

// Each draw from the device fills four bytes, lowest byte first, so 16 bytes take four draws. A
// word 0x11223344 gives 44, 33, 22, 11.
std::array<std::uint8_t, 16> random_bytes() {
    static std::random_device device;
    std::array<std::uint8_t, 16> out{};
    for (std::size_t i = 0; i < out.size(); i += 4) {
        auto word = device();
        for (std::size_t j = 0; j < 4; ++j) out[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    return out;
}

// Swaps the final "Z" for the equivalent numeric offset: "2025-03-07T18:05:09Z" becomes
// "2025-03-07T18:05:09+00:00".
std::string rfc3339_utc(const core::DateTime& t) {
    std::string z = t.to_rfc3339_z();
    if (!z.empty() && z.back() == 'Z') z.pop_back();
    return z + "+00:00";
}

core::TextResult<core::DateTime> parse_rfc3339(std::string_view text) {
    if (auto t = core::DateTime::parse_rfc3339(text)) return *t;
    return tl::unexpected("input is not an RFC 3339 date-time with an offset: " + quoted(text));
}

std::string quoted(std::string_view text) {
    std::string out;
    common::json::write_string(out, text);
    return out;
}

// Bytes of the form 10xxxxxx continue a character and aren't counted. The loop stops only where a
// new character starts, so none is cut: "añb" with count 2 gives the three bytes of "añ". The
// result is a view into `text` and must not outlive it.
std::string_view first_chars(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    std::size_t seen = 0;
    while (i < text.size()) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
        ++i;
    }
    return text.substr(0, i);
}

}  // namespace quillmark_ui::infrastructure::wire_time
