// supervisor_override_modal: asks a supervisor's credentials when a discount goes above the
// payment method's limit, checks them with the server and then applies the discount that
// was held back. It opens itself from the sale screen's pending discount request.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components::pos::supervisor_override_modal {

// SupervisorOverrideModal: shown while a discount request is pending; every opening starts
// with an empty form. It checks the credentials through the provided SaleCheckout.
toolkit::dom::Node SupervisorOverrideModal();

}  // namespace quillmark_ui::ui::components::pos::supervisor_override_modal
