// pairing_token_field: the field where the register's pairing token is typed.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components {

inline constexpr std::size_t pairing_token_length = 12;
inline constexpr std::size_t pairing_token_min_length = 6;

// sanitize_pairing_token: the ASCII letters and digits of `typed`, in order, the first 12;
// their case is kept (the field only shows them in capitals).
std::string sanitize_pairing_token(std::string_view typed);

// PairingTokenField: the token input bound to `value` and "Emparejar", which is disabled
// while `disabled` answers true or the token is shorter than six characters.
toolkit::dom::Node PairingTokenField(toolkit::reactive::Signal<std::string> value,
                                     toolkit::Fn<bool()> disabled, toolkit::Fn<void()> on_resolve);

}  // namespace quillmark_ui::ui::components
