// login_form: the cashier's sign-in form on a paired terminal.
#pragma once

#include <optional>

#include "application/login.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components {

// LoginForm: the paired register's card, user name, PIN or password and the submit
// button; a submit while `disabled` does nothing.
toolkit::dom::Node LoginForm(toolkit::Fn<bool()> disabled,
                             toolkit::Fn<std::optional<application::login::PairedRegister>()> pairing,
                             toolkit::Fn<void()> on_unpair,
                             toolkit::Fn<void(application::login::LoginSubmit)> on_submit);

}  // namespace quillmark_ui::ui::components
