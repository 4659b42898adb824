// commands::not_available: the answer of a command whose body is not part of this build yet.
#include <fmt/format.h>

#include "commands/commands.hpp"

namespace quillmark_lib::commands {

CommandResult not_available_yet(std::string_view command) {
    return tl::make_unexpected(fmt::format("No disponible todavía: {}", command));
}

}  // namespace quillmark_lib::commands
