// login_page: the page of "/": pairing the terminal with a register of the shop (token
// field), then the cashier's sign-in (form), which lands on "/shift". It reaches the
// program through the provided login service (application/login.hpp).
// Invariant: one request at a time; while one runs every control is disabled.
#pragma once

#include "application/login.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

using application::login::LoginSubmit;
using application::login::PairedRegister;

toolkit::dom::Node LoginPage();

}  // namespace quillmark_ui::ui::pages
