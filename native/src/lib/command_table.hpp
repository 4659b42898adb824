// quillmark_lib::command_table: the 33 command names and what answers each.
//
// Names match whole, byte for byte. Three are answered inline with a fixed JSON text; the
// other thirty are task bodies run on the worker pool.
#pragma once

#include <span>
#include <string_view>

#include "commands/frame.hpp"
#include "lib/version.hpp"

namespace quillmark_lib {

struct CommandEntry {
    std::string_view name;
    std::string_view inline_json;  // non-empty for the three inline commands
    commands::CommandFn body = nullptr;
};

// find_command: the entry of exactly this name, or nullptr.
[[nodiscard]] const CommandEntry* find_command(std::string_view name);
[[nodiscard]] std::span<const CommandEntry> all_commands();

}  // namespace quillmark_lib
