// confirm_action_modal: the one yes/no confirmation dialog of the front end. It never closes
// itself: the caller owns `is_open` and changes it from its callbacks.
#pragma once

#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "ui/kit/parts.hpp"

namespace quillmark_ui::ui::components::pos::confirm_action_modal {

// ConfirmActionModalProps: the flags and texts are read reactively (closures over cells);
// fill them by name.
struct ConfirmActionModalProps {
    toolkit::Fn<bool()> is_open;
    kit::Text title;
    kit::Text body;  // line breaks are kept
    kit::Text confirm_label;
    kit::Text cancel_label = "Cancelar";
    toolkit::Fn<bool()> busy = {};  // both buttons disabled while true; none: never busy
    toolkit::Fn<void()> on_confirm;
    toolkit::Fn<void()> on_cancel;  // also Escape, unless busy
};

// ConfirmActionModal: shown while `is_open` answers true, on the confirmation layer; a
// bottom sheet on narrow screens, a centred box on wide ones; hidden when printing.
toolkit::dom::Node ConfirmActionModal(ConfirmActionModalProps props);

}  // namespace quillmark_ui::ui::components::pos::confirm_action_modal
