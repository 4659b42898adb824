// update::semver: a cursor parser over the text and the pre-release comparison rules.
#include "update/semver.hpp"

#include <fmt/format.h>

#include "common/result/result.hpp"

namespace quillmark_lib::update {
namespace {

// Turns a version text into a Version, writes one back as text and ranks two of them.
// parse_version makes a Parser for one call; its cursor i_ moves only forward, and number,
// expect_dot and identifiers each begin where the step before stopped, so the order of calls in
// version() is the grammar. compare_precedence then works on the parsed fields and relies on what
// parsing enforced, above all that numeric pre-release identifiers carry no leading zeros.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

// An empty text is not a number, hence the final check: "12" gives true, "1a" and "" give false.
bool all_digits(std::string_view s) {
    for (char c : s)
        if (!is_digit(c)) return false;
    return !s.empty();
}

// quoted: the character at i for a message; a UTF-8 sequence stays whole.
std::string quoted(std::string_view s, std::size_t i) {
    // Plain char may be signed; without the cast a byte such as 0xC3 would be negative and pass
    // for ASCII below.
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the sequence: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4.
    // substr stops at the end of the text, so a cut-off sequence is not read past it.
    std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    return fmt::format("'{}'", s.substr(i, len));
}

// Holds a view of the text, which must outlive the parser, and a cursor that is not rewound, so
// one Parser serves one call of version().
class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    UpdateResult<Version> version() {
        if (s_.empty()) return tl::make_unexpected(std::string("empty string, expected a semver version"));
        Version v;
        v.major = QM_TRY(number("major version number"));
        QM_TRY_VOID(expect_dot("minor version number"));
        v.minor = QM_TRY(number("minor version number"));
        QM_TRY_VOID(expect_dot("patch version number"));
        v.patch = QM_TRY(number("patch version number"));
        std::string_view last_part = "after patch version number";
        // The hyphen is tested before the plus because "-" is also an identifier character: in
        // "1.2.3+a-b" it belongs to the build metadata and there is no pre-release.
        if (!at_end() && s_[i_] == '-') {
            ++i_;
            v.pre_release = QM_TRY(identifiers("pre-release identifier", true));
            last_part = "in pre-release identifier";
        }
        if (!at_end() && s_[i_] == '+') {
            ++i_;
            const std::size_t start = i_;
            // Called for its checks and for moving the cursor; the list itself is dropped, and the
            // slice from start keeps the dots, so "+a.01" is stored as "a.01".
            QM_TRY_VOID(identifiers("build metadata", false));
            v.build = std::string(s_.substr(start, i_ - start));
            last_part = "in build metadata";
        }
        if (!at_end())
            return tl::make_unexpected(fmt::format("unexpected character {} {}", quoted(s_, i_), last_part));
        return v;
    }

private:
    bool at_end() const { return i_ >= s_.size(); }

    // next names the part after the dot, so "1" alone is reported as ending while parsing the
    // minor version number.
    UpdateResult<void> expect_dot(std::string_view next) {
        if (at_end())
            return tl::make_unexpected(fmt::format("unexpected end of input while parsing {}", next));
        if (s_[i_] != '.')
            return tl::make_unexpected(
                fmt::format("unexpected character {} while parsing {}", quoted(s_, i_), next));
        ++i_;
        return {};
    }

    UpdateResult<std::uint64_t> number(std::string_view what) {
        if (at_end())
            return tl::make_unexpected(fmt::format("unexpected end of input while parsing {}", what));
        // At least one digit is required, which also refuses a sign, a blank or the "v" of
        // "v1.0.0".
        if (!is_digit(s_[i_]))
            return tl::make_unexpected(
                fmt::format("unexpected character {} while parsing {}", quoted(s_, i_), what));
        const std::size_t start = i_;
        std::uint64_t value = 0;
        while (!at_end() && is_digit(s_[i_])) {
            const auto d = static_cast<std::uint64_t>(s_[i_] - '0');
            // Tested before multiplying, since unsigned arithmetic would wrap silently. With value
            // 1844674407370955161 a next digit 5 just fits the maximum 18446744073709551615, while
            // 6 is refused.
            if (value > (UINT64_MAX - d) / 10)
                return tl::make_unexpected(fmt::format("value of {} exceeds u64", what));
            value = value * 10 + d;
            ++i_;
        }
        // A lone "0" is valid, "01" is not. The check needs the length of the whole run, so it
        // comes after the loop.
        if (s_[start] == '0' && i_ - start > 1)
            return tl::make_unexpected(fmt::format("invalid leading zero in {}", what));
        return value;
    }

    // Reads one or more identifiers separated by dots and leaves the cursor on the first character
    // that belongs to neither.
    UpdateResult<std::vector<std::string>> identifiers(std::string_view what, bool numeric_rule) {
        std::vector<std::string> out;
        while (true) {
            const std::size_t start = i_;
            while (!at_end() && is_identifier_char(s_[i_])) ++i_;
            std::string_view ident = s_.substr(start, i_ - start);
            if (ident.empty()) {
                // Reached with nothing between separators, as in "1.0.0-", "1.0.0-a..b" or
                // "1.0.0-+x"; another character here, such as "_", gets the message that quotes
                // it.
                if (at_end() || s_[i_] == '.' || s_[i_] == '+')
                    return tl::make_unexpected(fmt::format("empty identifier segment in {}", what));
                return tl::make_unexpected(
                    fmt::format("unexpected character {} in {}", quoted(s_, i_), what));
            }
            // Only pre-release numbers are held to this rule: "-01" is refused, "-0" and "-01a"
            // pass, and "+001" passes because build metadata is read with numeric_rule false.
            if (numeric_rule && all_digits(ident) && ident.size() > 1 && ident[0] == '0')
                return tl::make_unexpected(fmt::format("invalid leading zero in {}", what));
            out.emplace_back(ident);
            if (at_end() || s_[i_] != '.') break;
            // Having stepped over a dot, the loop must find another identifier, so a trailing dot
            // as in "1.0.0-a." fails as an empty segment.
            ++i_;
        }
        return out;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// compare_identifier: numeric identifiers by value (any length) and below alphanumeric ones,
// which compare in ASCII order.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
    const bool an = all_digits(a), bn = all_digits(b);
    if (an && bn) {
        // Without leading zeros the longer number is the larger: "10" beats "9". Nothing is
        // converted to an integer, so no length can overflow.
        if (a.size() != b.size()) return a.size() <=> b.size();
        return a.compare(b) <=> 0;
    }
    // Exactly one side is numeric here, and that side ranks lower: "1" comes before "beta".
    if (an != bn) return an ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.compare(b) <=> 0;
}

}  // namespace

std::string Version::to_string() const {
    std::string out = fmt::format("{}.{}.{}", major, minor, patch);
    for (std::size_t i = 0; i < pre_release.size(); ++i) {
        out += i == 0 ? '-' : '.';
        out += pre_release[i];
    }
    if (!build.empty()) out += '+' + build;
    return out;
}

// The Version owns copies of its strings, so it may outlive text.
UpdateResult<Version> parse_version(std::string_view text) {
    return Parser(text).version();
}

// Equal means equal rank, not equal contents: "1.0.0+a" and "1.0.0+b" compare as equal.
std::strong_ordering compare_precedence(const Version& a, const Version& b) {
    if (auto c = a.major <=> b.major; c != 0) return c;
    if (auto c = a.minor <=> b.minor; c != 0) return c;
    if (auto c = a.patch <=> b.patch; c != 0) return c;
    // A version without pre-release ranks above the same version with one.
    if (a.pre_release.empty() || b.pre_release.empty())
        return b.pre_release.size() == a.pre_release.size() ? std::strong_ordering::equal
               : a.pre_release.empty()                      ? std::strong_ordering::greater
                                                            : std::strong_ordering::less;
    const std::size_t n = std::min(a.pre_release.size(), b.pre_release.size());
    for (std::size_t i = 0; i < n; ++i)
        if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) return c;
    // When the shared identifiers tie, the longer list ranks higher: "alpha" comes before
    // "alpha.1".
    return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace quillmark_lib::update
