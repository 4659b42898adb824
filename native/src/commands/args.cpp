// commands::args: the argument object and the readers for text, optional text and i64.
#include "commands/args.hpp"

#include <charconv>

#include <fmt/format.h>

#include "commands/json_text.hpp"

namespace quillmark_lib::commands {

namespace json = common::json;

ReadResult<ArgsObject> ArgsObject::parse(std::string_view command, std::string_view json_text) {
    // Blank text counts as a call without arguments, so required keys are then reported one by one
    // by the readers instead of as a parse error here.
    if (json_text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return ArgsObject(std::string(command), json::Value::object());
    auto value = json::parse(json_text);
    if (!value)
        return tl::make_unexpected(
            fmt::format("invalid args for command `{}`: {}", command, value.error().message));
    // Valid JSON of another kind, such as an array or a number, is refused, because find relies on
    // named members.
    if (!value->is_object())
        return tl::make_unexpected(
            fmt::format("invalid args for command `{}`: invalid type: {}, expected a map", command,
                        describe_value(*value)));
    return ArgsObject(std::string(command), std::move(*value));
}

ArgsObject::ArgsObject(std::string command, json::Value object)
    : command_(std::move(command)), object_(std::move(object)) {}

const json::Value* ArgsObject::find(std::string_view key) const {
    // Runs through the members without stopping at a match, so {"a":1,"a":2} yields 2. The pointer
    // refers to data owned by this object and must not outlive it.
    const json::Value* found = nullptr;
    for (const auto& [k, v] : object_.members())
        if (k == key) found = &v;
    return found;
}

std::string invalid_args(const ArgsObject& args, std::string_view key, std::string_view reason) {
    return fmt::format("invalid args `{}` for command `{}`: {}", key, args.command(), reason);
}

namespace {

// For key "id" of command "open" this reads: invalid args `id` for command `open`: command open
// missing required key id.
std::string missing(const ArgsObject& args, std::string_view key) {
    return invalid_args(args, key, fmt::format("command {} missing required key {}", args.command(), key));
}

std::string wrong_type(const ArgsObject& args, std::string_view key, const json::Value& v,
                       std::string_view expected) {
    return invalid_args(args, key, fmt::format("invalid type: {}, expected {}", describe_value(v), expected));
}

}  // namespace

ReadResult<std::string> read_text(const ArgsObject& args, std::string_view key) {
    const json::Value* v = args.find(key);
    if (!v) return tl::make_unexpected(missing(args, key));
    if (!v->is_string()) return tl::make_unexpected(wrong_type(args, key, *v, "a string"));
    return v->as_text();
}

ReadResult<std::optional<std::string>> read_opt_text(const ArgsObject& args, std::string_view key) {
    const json::Value* v = args.find(key);
    // An absent key and an explicit null both mean no value, whereas read_text refuses both. An
    // empty string is still a value.
    if (!v || v->is_null()) return std::optional<std::string>();
    if (!v->is_string()) return tl::make_unexpected(wrong_type(args, key, *v, "a string"));
    return std::optional<std::string>(v->as_text());
}

ReadResult<std::int64_t> read_i64(const ArgsObject& args, std::string_view key) {
    const json::Value* v = args.find(key);
    if (!v) return tl::make_unexpected(missing(args, key));
    if (v->is_number() && v->number_is_integer()) {
        const std::string& t = v->as_text();
        std::int64_t out = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        // Both conditions are needed: from_chars reports overflow through ec, but it stops quietly
        // at the first character it can't use, which only the end position reveals.
        if (ec == std::errc() && end == t.data() + t.size()) return out;
    }
    // An integer outside i64 that the reader still sees as an integer is an invalid value;
    // anything else (fractions, exponents, huge magnitudes read as floating point) a wrong type.
    const std::string found = describe_value(*v);
    // A starts-with test on the description. 9223372036854775808, one above the i64 maximum, fails
    // the conversion above and is an invalid value if described as an integer; a text or a
    // fraction goes on to the wrong type error.
    if (found.rfind("integer ", 0) == 0)
        return tl::make_unexpected(
            invalid_args(args, key, fmt::format("invalid value: {}, expected i64", found)));
    return tl::make_unexpected(wrong_type(args, key, *v, "i64"));
}

}  // namespace quillmark_lib::commands
