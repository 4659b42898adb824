// confirm_action_modal: the one yes/no confirmation dialog of the front end. It never closes
// itself: the caller owns `is_open` and changes it from its callbacks.
#pragma once

#include <string>

#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::confirm_action_modal {

// ConfirmActionModalProps: the flags and texts are read reactively (a closure over cells).
struct ConfirmActionModalProps {
    toolkit::Fn<bool()> is_open;
    toolkit::Fn<std::string()> title;
    toolkit::Fn<std::string()> body;  // line breaks are kept
    toolkit::Fn<std::string()> confirm_label;
    toolkit::Fn<std::string()> cancel_label;  // empty: "Cancelar"
    toolkit::Fn<bool()> busy;                 // both buttons disabled while true
    toolkit::Fn<void()> on_confirm;
    toolkit::Fn<void()> on_cancel;  // also Escape, unless busy
};

// ConfirmActionModal: shown while `is_open` answers true, on the confirmation layer; a
// bottom sheet on narrow screens, a centred box on wide ones; hidden when printing.
toolkit::dom::Node ConfirmActionModal(ConfirmActionModalProps props);

}  // namespace quillmark_ui::ui::components::pos::confirm_action_modal
