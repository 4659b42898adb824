// login_form: the cashier's sign-in form on a paired terminal.
#pragma once

#include <functional>
#include <optional>

#include "toolkit/dom/node.hpp"
#include "ui/pages/login_services.hpp"

namespace quillmark_ui::ui::components {

// LoginForm: the paired register's card, user name, PIN or password and the submit
// button; a submit while `disabled` does nothing.
toolkit::dom::Node LoginForm(std::function<bool()> disabled,
                             std::function<std::optional<pages::PairedRegister>()> pairing,
                             std::function<void()> on_unpair,
                             std::function<void(pages::LoginSubmit)> on_submit);

}  // namespace quillmark_ui::ui::components
