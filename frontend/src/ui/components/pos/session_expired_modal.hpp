// session_expired_modal: covers the screen while uploads are paused by a 401; the only way
// out is signing in again.
#pragma once

#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::session_expired_modal {

struct SessionExpiredModalProps {
    toolkit::Fn<void()> on_relogin;
};

// SessionExpiredModal: always shown where it is placed (the caller decides when).
toolkit::dom::Node SessionExpiredModal(SessionExpiredModalProps props);

}  // namespace quillmark_ui::ui::components::pos::session_expired_modal
