// gift_iva_modal: the question asked when a discount or a price of $0 turned a line into a
// gift: who bears its VAT. It opens itself from the sale screen's gift question.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::components::pos::gift_iva_modal {

// GiftIvaModalBody: the question for the line, or nothing when the active tab has no such
// line; the payer choice lives as long as the body stays mounted.
toolkit::dom::Node GiftIvaModalBody();

// GiftIvaModal: shown while the sale screen asks the gift question about a line.
toolkit::dom::Node GiftIvaModal();

}  // namespace quillmark_ui::ui::components::pos::gift_iva_modal
