// login_page: the page of "/": pairing the terminal with a register of the shop (token
// field), then the cashier's sign-in (form), which lands on "/shift".
// Invariant: one request at a time; while one runs every control is disabled.
#pragma once

#include <optional>
#include <string>

#include "infrastructure/task.hpp"
#include "state/app_state.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/pages/login_services.hpp"

namespace quillmark_ui::ui::pages {

// LoginPageState: the page's values; copies share them.
struct LoginPageState {
    toolkit::reactive::Signal<bool> loading{false};
    toolkit::reactive::Signal<std::optional<std::string>> error;
    toolkit::reactive::Signal<std::optional<PairedRegister>> pairing;
    toolkit::reactive::Signal<std::string> token;
};

// run_pairing: "Emparejar" with the page's token.
Task<void> run_pairing(LoginPageState page, LoginServices services);
// run_sign_in: the sign-in of `submit`, then the session's set-up and "/shift".
Task<void> run_sign_in(LoginPageState page, LoginServices services, state::app_state::PosContext ctx,
                       LoginSubmit submit);
// unpair: "Cambiar terminal", after the cashier's confirmation.
void unpair(LoginPageState page, const LoginServices& services);

toolkit::dom::Node LoginPageWith(LoginServices services);
toolkit::dom::Node LoginPage();

}  // namespace quillmark_ui::ui::pages
