// login_error: the text a failed sign-in shows.
#pragma once

#include <string>

#include "core/error.hpp"

namespace quillmark_ui::ui::pages {

// login_error_user_message: "Velmora: " and the failure as the cashier should read it.
std::string login_error_user_message(const core::PosError& error);

}  // namespace quillmark_ui::ui::pages
