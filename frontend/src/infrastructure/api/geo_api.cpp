// geo_api: geography lookups (see geo_api.hpp).
#include "infrastructure/api/geo_api.hpp"

#include <clocale>
#include <cwctype>
#if !defined(__EMSCRIPTEN__)
#include <locale.h>
#endif

#include "core/ascii.hpp"
#include "infrastructure/api/answer.hpp"
#include "infrastructure/api/query.hpp"

namespace quillmark_ui::infrastructure::api::geo_api {

namespace {

// Looks up states and cities, and resolves a typed department name to a state code. The lookups
// share one path: trimmed, encoded query text goes into an address, and the answer is decoded as a
// list that may be empty. Resolving a name searches the states with it, then picks locally among
// the results. That choice needs case-insensitive matching beyond ASCII, which is why this code
// decodes UTF-8, lowers each code point and encodes it again.
char32_t lower_code_point(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
#if defined(__EMSCRIPTEN__)
    return static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));  // musl: locale-free, all of Unicode
#else
    // glibc maps beyond ASCII only under a UTF-8 character-type locale.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    // The locale is created once and kept for the life of the program. If the system lacks it,
    // newlocale returns null and the process's current locale decides instead.
    if (utf8) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
    return static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
#endif
}

// Chooses the shortest form by range, then spreads the bits six at a time over the trailing bytes.
// For 0xD1 the lead byte is 0xC0 | 3 = 0xC3 and the next is 0x80 | 0x11 = 0x91.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool ascii_iequals(std::string_view a, std::string_view b) {
    return core::ascii::iequals(a, b);
}

}  // namespace

// "Ñ" arrives as C3 91, decodes to 0xD1, is lowered to 0xF1 and leaves as C3 B1.
std::string lowercase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one.
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // The second test also catches a sequence cut off by the end of the text, so the decoding
        // loop below never reads past it.
        if (len == 0 || i + len > text.size()) {  // not UTF-8: kept byte for byte
            out += text[i++];
            continue;
        }
        // The mask strips the length marker from the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four.
        char32_t c = len == 1 ? b : (b & (0xFF >> (len + 1)));
        for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        append_utf8(out, lower_code_point(c));
        i += len;
    }
    return out;
}

Result<std::string> states_url(std::string_view base_url, std::string_view country, std::string_view query) {
    return answer::need_base(base_url,
                             "/pos/geo/states?country=" + query::percent_encode(country) +
                                 "&q=" + query::percent_encode(core::text::trim(query)),
                             "Configura la URL del BFF para buscar departamentos.");
}

Result<std::vector<GeoStateOption>> read_states(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<GeoStateOption>(answer);
}

Result<std::string> cities_url(std::string_view base_url, std::string_view country,
                               std::string_view state_code, std::string_view query) {
    return answer::need_base(base_url,
                             "/pos/geo/cities?country=" + query::percent_encode(country) +
                                 "&stateCode=" + query::percent_encode(core::text::trim(state_code)) +
                                 "&q=" + query::percent_encode(core::text::trim(query)),
                             "Configura la URL del BFF para buscar ciudades.");
}

Result<std::vector<GeoCityOption>> read_cities(const Result<std::string>& answer) {
    return answer::decode_list_or_empty<GeoCityOption>(answer);
}

// An equal name wins at once; otherwise the name must be part of exactly one state's name. With
// "Santander" and "Norte de Santander", "SANTANDER" picks the first by equality, while "santand"
// fits both and gives none.
std::optional<std::string> pick_state_code(const std::vector<GeoStateOption>& states, std::string_view name) {
    for (const auto& s : states)
        if (ascii_iequals(s.name, name)) return s.code;
    const std::string needle = lowercase(name);
    const GeoStateOption* found = nullptr;
    for (const auto& s : states) {
        if (lowercase(s.name).find(needle) == std::string::npos) continue;
        // A second partial match makes the name ambiguous, and no code is returned rather than a
        // guess.
        if (found) return std::nullopt;
        found = &s;
    }
    if (!found) return std::nullopt;
    return found->code;
}

Task<Result<std::vector<GeoStateOption>>> search_states(http_client::ApiEnv env, std::string country,
                                                        std::string query) {
    return answer::get_then(env, states_url(env.base_url(), country, query), read_states);
}

Task<Result<std::vector<GeoCityOption>>> search_cities(http_client::ApiEnv env, std::string country,
                                                       std::string state_code, std::string query) {
    return answer::get_then(env, cities_url(env.base_url(), country, state_code, query), read_cities);
}

// A blank name, a failed search and an unclear match all give none, so the caller cannot tell a
// network error from an unknown department.
Task<std::optional<std::string>> resolve_state_code(http_client::ApiEnv env, std::string country,
                                                    std::string department_name) {
    std::string name(core::text::trim(department_name));
    // Stops before the search, and also keeps an empty name from pick_state_code, where it would
    // be found inside any state's name.
    if (name.empty()) co_return std::nullopt;
    auto states = co_await search_states(env, country, name);
    if (!states) co_return std::nullopt;
    co_return pick_state_code(*states, name);
}

}  // namespace quillmark_ui::infrastructure::api::geo_api
