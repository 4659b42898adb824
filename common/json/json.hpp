// common::json: a strict JSON value, reader and writer shared by both halves.
//
// Unlike a stock JSON library it keeps what the record readers need to be exact:
// numbers keep their own text (never pass through a double), objects keep every member
// in document order, duplicates included, so a reader can reject a key given twice.
// The reader accepts exactly RFC 8259 (one value, white space around it) and limits
// nesting so that hostile input cannot exhaust the stack.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "common/result/result.hpp"

namespace common::json {

enum class Kind { Null, Bool, Number, String, Array, Object };

class Value;
using Member = std::pair<std::string, Value>;

// Value: one JSON value. Numbers hold their literal text as written in the document.
class Value {
public:
    Value() = default;  // null
    static Value null() { return Value(); }
    static Value boolean(bool b);
    static Value number(std::string literal);  // literal must be valid JSON number text
    static Value string(std::string s);
    static Value array(std::vector<Value> items = {});
    static Value object(std::vector<Member> members = {});

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    bool is_bool() const { return kind_ == Kind::Bool; }
    bool is_number() const { return kind_ == Kind::Number; }
    bool is_string() const { return kind_ == Kind::String; }
    bool is_array() const { return kind_ == Kind::Array; }
    bool is_object() const { return kind_ == Kind::Object; }

    bool as_bool() const { return bool_; }
    // as_text: the string's content, or a number's literal text.
    const std::string& as_text() const { return text_; }
    const std::vector<Value>& items() const { return items_; }
    std::vector<Value>& items() { return items_; }
    const std::vector<Member>& members() const { return members_; }
    std::vector<Member>& members() { return members_; }

    // number_is_integer: the literal has no fraction and no exponent.
    bool number_is_integer() const;
    // find: the first member with this exact key, or nullptr.
    const Value* find(std::string_view key) const;

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::string text_;
    std::vector<Value> items_;
    std::vector<Member> members_;
};

struct ParseError {
    std::string message;  // e.g. "expected value at line 1 column 1"
    std::size_t line = 1;
    std::size_t column = 1;
};

// ParseResult: the value read, or where and why the text is not JSON.
using ParseResult = common::result::Result<Value, ParseError>;

inline constexpr int max_depth = 128;

// parse: the whole text as one JSON value.
[[nodiscard]] ParseResult parse(std::string_view text);

// parse_elements: reads the text by the same rules as `parse`, but when the document is an
// array, hands each element to `each` as soon as it is read and keeps none of them, so a
// long list never holds its whole tree (a catalogue's tree is several times its text).
// Answers the document itself when it is not an array, else an empty array; a syntax error
// anywhere is the answer even after some elements were handed over.
// `each(sink, element)` is called with the `sink` given.
using ElementSink = void (*)(void* sink, Value&& element);
[[nodiscard]] ParseResult parse_elements(std::string_view text, ElementSink each, void* sink);

// count_elements: how many elements the array the text holds has (0 when it holds no array),
// counted without reading them, for a reader to reserve its list once; an ill-formed text
// answers some count, which the reading then refuses.
std::size_t count_elements(std::string_view text);

// write: compact JSON text, members in their stored order.
[[nodiscard]] std::string write(const Value& value);
void write_to(std::string& out, const Value& value);
// write_string: a JSON string literal (quotes included) for s, which must be UTF-8.
void write_string(std::string& out, std::string_view s);

// describe: a short description of the value's kind and content for error messages,
// in the style "string \"abc\"", "integer `5`", "floating point `1.5`", "boolean `true`",
// "null", "sequence", "map".
[[nodiscard]] std::string describe(const Value& value);

}  // namespace common::json
