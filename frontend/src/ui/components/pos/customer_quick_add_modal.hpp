// customer_quick_add_modal: registers a new customer on the server from the sale screen.
// Its fields live as long as the dialog stays mounted (with the selector), so reopening it
// shows what was typed until "Cancelar" or "×" clears them.
#pragma once

#include "domain/customer.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::ui::components::pos::customer_quick_add_modal {

struct CustomerQuickAddModalProps {
    toolkit::reactive::Signal<bool> is_open;  // cleared by the dialog on success or closing
    toolkit::Fn<void(domain::customer::CustomerSummary)> on_created;
};

// CustomerQuickAddModal: shown while `is_open`; checks the customer before sending it and
// shows the server's refusal in the dialog, keeping the fields as typed.
toolkit::dom::Node CustomerQuickAddModal(CustomerQuickAddModalProps props);

}  // namespace quillmark_ui::ui::components::pos::customer_quick_add_modal
