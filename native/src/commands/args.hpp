// commands::args: reading a command's JSON arguments by their camelCase keys.
//
// Every failure is the full argument error "invalid args `{key}` for command `{name}`: {why}",
// so a body only forwards it. A key given twice counts once, with its last value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "commands/read_result.hpp"

#include "common/json/json.hpp"

namespace quillmark_lib::commands {

class ArgsObject {
public:
    // parse: the argument text of a call; an empty text is an empty object.
    [[nodiscard]] static ReadResult<ArgsObject> parse(std::string_view command, std::string_view json_text);
    ArgsObject(std::string command, common::json::Value object);

    const std::string& command() const { return command_; }
    // find: the value of the key (its last occurrence), or nullptr.
    const common::json::Value* find(std::string_view key) const;

private:
    std::string command_;
    common::json::Value object_;
};

// invalid_args: the argument error text around a reason.
[[nodiscard]] std::string invalid_args(const ArgsObject& args, std::string_view key, std::string_view reason);

[[nodiscard]] ReadResult<std::string> read_text(const ArgsObject& args, std::string_view key);
[[nodiscard]] ReadResult<std::optional<std::string>> read_opt_text(const ArgsObject& args,
                                                                   std::string_view key);
[[nodiscard]] ReadResult<std::int64_t> read_i64(const ArgsObject& args, std::string_view key);

// read_with: a required argument read by a decoder that answers the reason on failure.
template <typename Decode>
auto read_with(const ArgsObject& args, std::string_view key, Decode decode)
    -> ReadResult<typename decltype(decode(std::declval<const common::json::Value&>()))::value_type> {
    const common::json::Value* value = args.find(key);
    if (!value)
        return tl::make_unexpected(invalid_args(
            args, key, "command " + args.command() + " missing required key " + std::string(key)));
    auto decoded = decode(*value);
    if (!decoded) return tl::make_unexpected(invalid_args(args, key, decoded.error()));
    return std::move(*decoded);
}

// read_record: a record argument, decoded by R::from_value.
template <typename R>
ReadResult<R> read_record(const ArgsObject& args, std::string_view key) {
    return read_with(args, key, [](const common::json::Value& v) { return R::from_value(v); });
}

}  // namespace quillmark_lib::commands
