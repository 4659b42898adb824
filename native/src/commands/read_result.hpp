// commands::ReadResult: a command's argument or stored row read as a value, or the reader's
// reason; the command turns that reason into its error text.
#pragma once

#include <string>

#include "common/result/result.hpp"

namespace quillmark_lib::commands {

template <class T>
using ReadResult = common::result::Result<T, std::string>;

}  // namespace quillmark_lib::commands
