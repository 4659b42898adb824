// confirm_action_modal: the one yes/no confirmation dialog of the front end. It never closes
// itself: the caller owns `is_open` and changes it from its callbacks.
#pragma once

#include <functional>
#include <string>

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components::pos::confirm_action_modal {

// ConfirmActionModalProps: the flags and texts are read reactively (a closure over cells).
struct ConfirmActionModalProps {
    std::function<bool()> is_open;
    std::function<std::string()> title;
    std::function<std::string()> body;  // line breaks are kept
    std::function<std::string()> confirm_label;
    std::function<std::string()> cancel_label;  // empty: "Cancelar"
    std::function<bool()> busy;                 // both buttons disabled while true
    std::function<void()> on_confirm;
    std::function<void()> on_cancel;  // also Escape, unless busy
};

// ConfirmActionModal: shown while `is_open` answers true, on the confirmation layer; a
// bottom sheet on narrow screens, a centred box on wide ones; hidden when printing.
toolkit::dom::Node ConfirmActionModal(ConfirmActionModalProps props);

}  // namespace quillmark_ui::ui::components::pos::confirm_action_modal
