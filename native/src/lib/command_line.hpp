// quillmark_lib::command_line: the program's options, read before any window or display is
// needed, with GLib's option parser (the conventions of GApplication programs: --help,
// --version, an unknown option named with the usage and a non-zero exit).
#pragma once

#include <cstdio>
#include <span>
#include <variant>

namespace quillmark_lib::command_line {

struct Options {
    bool automation = false;  // lets WebKitWebDriver drive the window (tests only; not in --help)
};

// Exit: the program ends at once with this status (help or version printed, or a wrong option).
struct Exit {
    int status = 0;
};

inline constexpr int usage_status = 2;

// read: the options, or the exit; help and version go to `out`, errors and the usage to `err`.
[[nodiscard]] std::variant<Options, Exit> read(std::span<char*> args, std::FILE* out = stdout,
                                               std::FILE* err = stderr);

}  // namespace quillmark_lib::command_line
