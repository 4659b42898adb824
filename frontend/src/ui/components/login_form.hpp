// login_form: the cashier's sign-in form on a paired terminal.
#pragma once

#include <optional>

#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "ui/pages/login_services.hpp"

namespace quillmark_ui::ui::components {

// LoginForm: the paired register's card, user name, PIN or password and the submit
// button; a submit while `disabled` does nothing.
toolkit::dom::Node LoginForm(toolkit::Fn<bool()> disabled,
                             toolkit::Fn<std::optional<pages::PairedRegister>()> pairing,
                             toolkit::Fn<void()> on_unpair, toolkit::Fn<void(pages::LoginSubmit)> on_submit);

}  // namespace quillmark_ui::ui::components
