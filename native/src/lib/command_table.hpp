// quillmark_lib::command_table: the 33 command names and what answers each.
//
// Names match whole, byte for byte. Three are answered inline with a fixed JSON text; the
// other thirty are task bodies run on the worker pool.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "commands/frame.hpp"
#include "lib/version.hpp"

namespace quillmark_lib {

// A command's arguments are refused above this size before anything reads them: a sale, a
// shift or a cart is a few kilobytes and the largest real one far below a megabyte, so a
// message of several megabytes is a fault of the page, never a sale to keep.
inline constexpr std::size_t default_max_args_bytes = std::size_t{4} << 20;
// The catalogue cache is the one large message: 20,000 products are about 6 MB of JSON.
inline constexpr std::size_t catalogue_max_args_bytes = std::size_t{64} << 20;

struct CommandEntry {
    std::string_view name;
    std::string_view inline_json;  // non-empty for the three inline commands
    commands::CommandFn body = nullptr;
    std::size_t max_args_bytes = default_max_args_bytes;
};

// find_command: the entry of exactly this name, or nullptr.
[[nodiscard]] const CommandEntry* find_command(std::string_view name);
[[nodiscard]] std::span<const CommandEntry> all_commands();

}  // namespace quillmark_lib
