// commands::json_text: how the argument and record readers describe a JSON value they
// refuse ("integer `5`", "floating point `100.0`", "string \"x\"", ...).
//
// A number written without fraction or exponent is "integer `N`" with its digits, also
// beyond the 64-bit range. Other numbers are written as a double in plain positional
// notation with at least one fractional digit, never with an exponent ("1e2" is
// "floating point `100.0`").
#pragma once

#include <string>

#include "common/json/json.hpp"

namespace quillmark_lib::commands {

[[nodiscard]] std::string describe_value(const common::json::Value& v);

// float_text: the shortest text that reads back as d, positional, with a ".0" when whole.
[[nodiscard]] std::string float_text(double d);

}  // namespace quillmark_lib::commands
