/*
 * Turns JSON text into Value trees and back into compact text. Reading goes through Parser, which
 * moves one cursor over the text by recursive descent; a failing step records its error and
 * returns false, and the callers pass that up to run, which answers it. parse and parse_elements
 * differ only in whether a sink receives the elements of the outermost array, while count_elements
 * is a separate scan that builds no values. Writing recurses over the tree and appends to one
 * string. Number literals are stored and written as text; only describe converts them, to word its
 * messages.
 */
#include "common/json/json.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace common::json {

// The factories start from a null Value and set the kind and the one field that kind uses. The
// rest stay empty, so asking a scalar for its items gives an empty list.
Value Value::boolean(bool b) {
    Value v;
    v.kind_ = Kind::Bool;
    v.bool_ = b;
    return v;
}

// The literal is stored unchecked, and write_to later copies it out as it is, so malformed text
// here becomes malformed JSON there.
Value Value::number(std::string literal) {
    Value v;
    v.kind_ = Kind::Number;
    v.text_ = std::move(literal);
    return v;
}

Value Value::string(std::string s) {
    Value v;
    v.kind_ = Kind::String;
    v.text_ = std::move(s);
    return v;
}

Value Value::array(std::vector<Value> items) {
    Value v;
    v.kind_ = Kind::Array;
    v.items_ = std::move(items);
    return v;
}

Value Value::object(std::vector<Member> members) {
    Value v;
    v.kind_ = Kind::Object;
    v.members_ = std::move(members);
    return v;
}

// Judges the spelling, not the value: "-0" is an integer here, "1.0" and "1e3" are not.
bool Value::number_is_integer() const {
    return kind_ == Kind::Number && text_.find_first_of(".eE") == std::string::npos;
}

// Linear search in stored order, so the first of several equal keys wins. The pointer leads into
// this Value's own member list and must not be used after that list changes or the Value is gone.
const Value* Value::find(std::string_view key) const {
    for (const auto& [k, v] : members_) {
        if (k == key) return &v;
    }
    return nullptr;
}

namespace {

// Reads one document, once: the cursor is never reset. The parse steps share a contract: true
// means pos_ stands just past what was read, false means error_ is set and parsing must stop.
class Parser {
public:
    explicit Parser(std::string_view text, ElementSink each = nullptr, void* sink = nullptr)
        : text_(text), each_(each), sink_(sink) {}

    tl::expected<Value, ParseError> run() {
        skip_ws();
        Value v;
        if (!parse_value(v, 0)) return tl::unexpected(error_);
        skip_ws();
        if (pos_ != text_.size()) return fail("trailing characters");
        return v;
    }

private:
    tl::unexpected<ParseError> fail(std::string_view what) {
        set_error(what);
        return tl::unexpected(error_);
    }

    bool set_error(std::string_view what) {
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        error_.line = line;
        error_.column = column;
        error_.message =
            std::string(what) + " at line " + std::to_string(line) + " column " + std::to_string(column);
        return false;
    }

    bool at_end() const { return pos_ >= text_.size(); }
    // Has no bounds check; callers must rule out at_end first.
    char peek() const { return text_[pos_]; }

    void skip_ws() {
        while (!at_end()) {
            char c = peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos_;
        }
    }

    bool literal(std::string_view word) {
        // substr shortens itself near the end of the text, so a cut-off "nul" simply compares
        // unequal. The cursor stays on the word's first letter for the error.
        if (text_.substr(pos_, word.size()) != word) return set_error("expected value");
        pos_ += word.size();
        return true;
    }

    // The first character decides the kind. White space is not skipped here, so callers do that
    // first. depth is the number of arrays and objects already open around this value.
    bool parse_value(Value& out, int depth) {
        if (at_end()) return set_error("EOF while parsing a value");
        switch (peek()) {
            case 'n':
                if (!literal("null")) return false;
                out = Value::null();
                return true;
            case 't':
                if (!literal("true")) return false;
                out = Value::boolean(true);
                return true;
            case 'f':
                if (!literal("false")) return false;
                out = Value::boolean(false);
                return true;
            case '"': {
                std::string s;
                if (!parse_string(s)) return false;
                out = Value::string(std::move(s));
                return true;
            }
            case '[':
                return parse_array(out, depth + 1);
            case '{':
                return parse_object(out, depth + 1);
            default:
                // Only a minus or a digit starts a number, which refuses "+1" and ".5".
                if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return parse_number(out);
                return set_error("expected value");
        }
    }

    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    // Walks the JSON number grammar without computing a value: the cursor checks the form, then
    // the text it crossed is stored whole. No precision is lost and no literal is too large.
    bool parse_number(Value& out) {
        std::size_t start = pos_;
        if (peek() == '-') ++pos_;
        if (at_end()) return set_error("EOF while parsing a value");
        if (peek() == '0') {
            ++pos_;
            // A leading zero must stand alone in the integer part: "0" and "0.5" pass, "01" does
            // not.
            if (!at_end() && is_digit(peek())) return set_error("invalid number");
        } else if (is_digit(peek())) {
            while (!at_end() && is_digit(peek())) ++pos_;
        } else {
            return set_error("invalid number");
        }
        if (!at_end() && peek() == '.') {
            ++pos_;
            // The point needs at least one digit after it, so "1." is refused; the exponent below
            // has the same rule after its optional sign.
            if (at_end() || !is_digit(peek())) return set_error("invalid number");
            while (!at_end() && is_digit(peek())) ++pos_;
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            ++pos_;
            if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
            if (at_end() || !is_digit(peek())) return set_error("invalid number");
            while (!at_end() && is_digit(peek())) ++pos_;
        }
        out = Value::number(std::string(text_.substr(start, pos_ - start)));
        return true;
    }

    // Puts the code point's bits into one to four bytes, high bits first. U+20AC takes the
    // three-byte branch and gives E2 82 AC. Surrogates are not checked here; parse_string has
    // already refused or combined them.
    static void append_utf8(std::string& s, std::uint32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(std::uint32_t& out) {
        // Checked once for all four digits, so the loop can read without testing for the end.
        if (pos_ + 4 > text_.size()) return set_error("EOF while parsing a string");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return set_error("invalid escape");
        }
        return true;
    }

    // utf8_sequence: length of a valid UTF-8 sequence at pos_, or 0.
    std::size_t utf8_sequence() const {
        auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[pos_ + i]); };
        unsigned char b0 = byte(0);
        std::size_t len = 0;
        std::uint32_t min = 0;
        std::uint32_t cp = 0;
        // The first byte fixes the length, its payload bits and the smallest code point that needs
        // that length. C0 and C1 could only begin overlong forms, F5 and above would pass
        // U+10FFFF, and 80 to BF are continuation bytes, so they all answer 0.
        if (b0 >= 0xC2 && b0 <= 0xDF)
            len = 2, min = 0x80, cp = b0 & 0x1F;
        else if (b0 >= 0xE0 && b0 <= 0xEF)
            len = 3, min = 0x800, cp = b0 & 0x0F;
        else if (b0 >= 0xF0 && b0 <= 0xF4)
            len = 4, min = 0x10000, cp = b0 & 0x07;
        else
            return 0;
        if (pos_ + len > text_.size()) return 0;
        for (std::size_t i = 1; i < len; ++i) {
            unsigned char b = byte(i);
            if ((b & 0xC0) != 0x80) return 0;
            cp = (cp << 6) | (b & 0x3F);
        }
        // The byte patterns alone are not enough. E0 80 AF decodes to 0x2F, below the three-byte
        // minimum of 0x800; ED A0 80 is the surrogate D800; F4 90 80 80 is 0x110000, past the last
        // code point.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
        return len;
    }

    // Decodes a value or an object key, with the cursor on the opening quote at entry and past the
    // closing one on success. Escapes are resolved and raw bytes are validated, so what is
    // appended to out is UTF-8.
    bool parse_string(std::string& out) {
        ++pos_;  // opening quote
        while (true) {
            if (at_end()) return set_error("EOF while parsing a string");
            char c = peek();
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                ++pos_;
                if (at_end()) return set_error("EOF while parsing a string");
                char e = text_[pos_++];
                switch (e) {
                    case '"':
                        out += '"';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    case '/':
                        out += '/';
                        break;
                    case 'b':
                        out += '\b';
                        break;
                    case 'f':
                        out += '\f';
                        break;
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    case 'u': {
                        std::uint32_t cp = 0;
                        if (!hex4(cp)) return false;
                        // A trailing half is refused when it comes first; one that belongs to a
                        // pair is consumed below, together with its leading half.
                        if (cp >= 0xDC00 && cp <= 0xDFFF)
                            return set_error("lone trailing surrogate in hex escape");
                        if (cp >= 0xD800 && cp <= 0xDBFF) {
                            if (text_.substr(pos_, 2) != "\\u")
                                return set_error("lone leading surrogate in hex escape");
                            pos_ += 2;
                            std::uint32_t lo = 0;
                            if (!hex4(lo)) return false;
                            if (lo < 0xDC00 || lo > 0xDFFF)
                                return set_error("lone leading surrogate in hex escape");
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                        }
                        append_utf8(out, cp);
                        break;
                    }
                    default:
                        // The character was already consumed; stepping back makes the reported
                        // column point at it.
                        --pos_;
                        return set_error("invalid escape");
                }
                continue;
            }
            // Unsigned for the range tests: where char is signed, a UTF-8 byte would be negative
            // and look like a control character.
            auto uc = static_cast<unsigned char>(c);
            if (uc < 0x20)
                return set_error("control character (\\u0000-\\u001F) found while parsing a string");
            if (uc < 0x80) {
                out += c;
                ++pos_;
                continue;
            }
            std::size_t len = utf8_sequence();
            if (len == 0) return set_error("invalid unicode code point");
            out.append(text_.substr(pos_, len));
            pos_ += len;
        }
    }

    bool parse_array(Value& out, int depth) {
        // The outermost container has depth 1, so 128 nested levels are read and the 129th is
        // refused before the recursion goes further. Objects and arrays count together.
        if (depth > max_depth) return set_error("recursion limit exceeded");
        ++pos_;
        std::vector<Value> items;
        skip_ws();
        // The empty array is settled before the loop, where an element is required. A trailing
        // comma as in "[1,]" therefore fails: parse_value meets the bracket and reports "expected
        // value".
        if (!at_end() && peek() == ']') {
            ++pos_;
            out = Value::array(std::move(items));
            return true;
        }
        while (true) {
            skip_ws();
            Value item;
            if (!parse_value(item, depth)) return false;
            // Only the document's own array streams; arrays inside its elements are kept.
            if (each_ && depth == 1)
                each_(sink_, std::move(item));
            else
                items.push_back(std::move(item));
            skip_ws();
            if (at_end()) return set_error("EOF while parsing a list");
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == ']') {
                ++pos_;
                // When elements are streamed, the outermost list is still empty here, as they have
                // all gone to the sink.
                out = Value::array(std::move(items));
                return true;
            }
            return set_error("expected `,` or `]`");
        }
    }

    // Follows parse_array, with a key and colon before each value. Members are appended without
    // looking for an equal key.
    bool parse_object(Value& out, int depth) {
        if (depth > max_depth) return set_error("recursion limit exceeded");
        ++pos_;
        std::vector<Member> members;
        skip_ws();
        if (!at_end() && peek() == '}') {
            ++pos_;
            out = Value::object(std::move(members));
            return true;
        }
        while (true) {
            skip_ws();
            if (at_end()) return set_error("EOF while parsing an object");
            // Also catches a trailing comma: in {"a":1,} the closing brace stands where a key is
            // required.
            if (peek() != '"') return set_error("key must be a string");
            std::string key;
            if (!parse_string(key)) return false;
            skip_ws();
            if (at_end()) return set_error("EOF while parsing an object");
            if (peek() != ':') return set_error("expected `:`");
            ++pos_;
            skip_ws();
            Value v;
            // Passes this object's own depth; parse_value adds one if the member is itself a
            // container.
            if (!parse_value(v, depth)) return false;
            members.emplace_back(std::move(key), std::move(v));
            skip_ws();
            if (at_end()) return set_error("EOF while parsing an object");
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == '}') {
                ++pos_;
                out = Value::object(std::move(members));
                return true;
            }
            return set_error("expected `,` or `}`");
        }
    }

    // Only a view: the caller's text must outlive the Parser. Strings and number literals are
    // copied out of it.
    std::string_view text_;
    // Null means that elements are kept in the tree, as parse needs.
    ElementSink each_;
    void* sink_;
    // Byte offset of the next unread character, never past the end of the text; set_error takes
    // the place of the fault from it.
    std::size_t pos_ = 0;
    ParseError error_;
};

}  // namespace

ParseResult parse(std::string_view text) {
    return Parser(text).run();
}

ParseResult parse_elements(std::string_view text, ElementSink each, void* sink) {
    return Parser(text, each, sink).run();
}

// Counts commas at the array's own depth, without checking the syntax. For [1,[2,3],"a,b"] the
// comma inside the inner array sits at depth 2 and the one in the string is skipped, so two commas
// count and the answer is 3.
std::size_t count_elements(std::string_view text) {
    constexpr std::string_view blank = " \t\n\r";
    const auto open = text.find_first_not_of(blank);
    if (open == std::string_view::npos || text[open] != '[') return 0;
    const auto first = text.find_first_not_of(blank, open + 1);
    // An empty array must leave here, since the count below starts at one.
    if (first == std::string_view::npos || text[first] == ']') return 0;
    // One element more than the commas between them, at the array's own depth.
    std::size_t count = 1;
    std::size_t depth = 0;
    // Starts on the opening bracket itself, which raises depth to 1 before a closing one can lower
    // it.
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Jumps to the closing quote so that brackets and commas in text do not count. A
            // backslash skips the next character too, so an escaped quote does not end the string.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            // Back at depth 0 the array has closed, and text after it is not looked at.
            if (--depth == 0) break;
        } else if (c == ',' && depth == 1) {
            ++count;
        }
    }
    return count;
}

void write_string(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    // The control characters with a short escape: \b \t \n \f \r.
    static constexpr char short_escape[0x20] = {0, 0, 0, 0, 0, 0, 0, 0, 'b', 't', 'n', 0, 'f', 'r'};
    out += '"';
    // Runs of characters written as they are go in one append: a catalogue's megabytes of
    // text would otherwise grow the output a byte at a time.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Just the quote, the backslash and control characters need escaping; a slash and UTF-8
        // bytes stay in the run.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // Flushes the run before this character, then starts the next run after it. For a"b that
        // appends a, the escape, and finally b as the last run after the loop.
        out.append(s.data() + plain, i - plain);
        plain = i + 1;
        char escape[6] = {'\\', static_cast<char>(c), '0', '0', 0, 0};
        std::size_t size = 2;
        // The range test must come first, because the table has entries only for values below
        // 0x20.
        if (c < 0x20 && short_escape[c]) {
            escape[1] = short_escape[c];
        } else if (c < 0x20) {
            escape[1] = 'u';
            escape[4] = hex[c >> 4];
            escape[5] = hex[c & 0xF];
            size = 6;
        }
        out.append(escape, size);
    }
    // Without this append the text after the last escape, or a string with no escapes at all,
    // would be missing.
    out.append(s.data() + plain, s.size() - plain);
    out += '"';
}

void write_to(std::string& out, const Value& value) {
    switch (value.kind()) {
        case Kind::Null:
            out += "null";
            break;
        case Kind::Bool:
            out += value.as_bool() ? "true" : "false";
            break;
        case Kind::Number:
            // The stored literal goes out unchanged, so 1.50 is written as 1.50.
            out += value.as_text();
            break;
        case Kind::String:
            write_string(out, value.as_text());
            break;
        case Kind::Array: {
            out += '[';
            bool first = true;
            for (const auto& item : value.items()) {
                if (!first) out += ',';
                first = false;
                write_to(out, item);
            }
            out += ']';
            break;
        }
        case Kind::Object: {
            out += '{';
            bool first = true;
            for (const auto& [k, v] : value.members()) {
                if (!first) out += ',';
                first = false;
                // Keys need the same escaping as string values.
                write_string(out, k);
                out += ':';
                write_to(out, v);
            }
            out += '}';
            break;
        }
    }
}

std::string write(const Value& value) {
    std::string out;
    write_to(out, value);
    return out;
}

namespace {

// Writes a double without an exponent, in the fewest digits that read back as the same number. The
// digits and the exponent come from the %e form, and the decimal point is then placed by hand.
std::string plain_double(double d) {
    // NaN is the one value unequal to itself. These three cases must leave early, since their text
    // has no digits or exponent to take apart.
    if (d != d) return "NaN";
    if (d == HUGE_VAL) return "inf";
    if (d == -HUGE_VAL) return "-inf";
    char buf[64];
    int prec = 0;
    // Tries one significant digit, then two, up to 17, which is enough to tell any two doubles
    // apart. For 0.1 the first try, 1e-01, already reads back equal.
    for (prec = 0; prec <= 16; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*e", prec, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    std::string e = buf;  // [-]D[.DDD]e[+-]XX
    bool negative = e[0] == '-';
    if (negative) e.erase(0, 1);
    std::size_t epos = e.find('e');
    int exponent = std::atoi(e.c_str() + epos + 1);
    std::string digits;
    for (std::size_t i = 0; i < epos; ++i)
        if (e[i] != '.') digits += e[i];
    std::string out;
    // Three placements: 0.0025 has digits 25 and point -2, so two zeros go in front; 1500 has
    // digits 15 and point 4, so two zeros go behind; 12.5 has digits 125 and point 2, so the point
    // falls inside.
    int point = 1 + exponent;  // digits before the decimal point
    if (point <= 0) {
        out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<std::size_t>(point)) + "." +
              digits.substr(static_cast<std::size_t>(point));
    }
    return negative ? "-" + out : out;
}

}  // namespace

std::string describe(const Value& value) {
    switch (value.kind()) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return value.as_bool() ? "boolean `true`" : "boolean `false`";
        case Kind::String: {
            std::string out = "string ";
            write_string(out, value.as_text());
            return out;
        }
        case Kind::Array:
            return "sequence";
        case Kind::Object:
            return "map";
        case Kind::Number: {
            const std::string& t = value.as_text();
            if (value.number_is_integer()) {
                std::int64_t i = 0;
                // Tries the signed range, then the unsigned one for values above the signed
                // maximum. An integer outside both is described as floating point:
                // 18446744073709551616 reads as 18446744073709552000.0.
                auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), i);
                if (ec == std::errc() && p == t.data() + t.size()) return "integer `" + t + "`";
                std::uint64_t u = 0;
                auto [p2, ec2] = std::from_chars(t.data(), t.data() + t.size(), u);
                if (ec2 == std::errc() && p2 == t.data() + t.size()) return "integer `" + t + "`";
            }
            // Other numbers read as a double, written in plain notation with the shortest
            // digits that read back the same, and ".0" for whole values.
            double d = std::strtod(t.c_str(), nullptr);
            std::string s = plain_double(d);
            // A point means a fraction is already shown, and the letters catch "inf", which a
            // literal such as 1e999 gives. The rest are whole numbers: 2e3 becomes 2000.0.
            if (s.find_first_of(".ni") == std::string::npos) s += ".0";
            return "floating point `" + s + "`";
        }
    }
    return "value";
}

}  // namespace common::json
