// supplier_quick_add_modal: creates a business party on the spot, from the selector. It
// closes itself after a creation; its fields are reset only when the cashier closes it.
#pragma once

#include <string>

#include "core/error.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/supplier_selector.hpp"

namespace quillmark_ui::ui::components::pos::supplier_quick_add_modal {

using supplier_selector::CreatePosSupplierRequest;
using supplier_selector::PosSupplier;

// supplier_request_from_form: the request as typed: the name trimmed, the other texts
// trimmed and left out when that leaves them empty.
CreatePosSupplierRequest supplier_request_from_form(std::string id_type, std::string identification,
                                                    std::string verification_digit, std::string name,
                                                    std::string phone, std::string city, std::string email);

// supplier_error_text: what the dialog says when the shop refuses the creation.
std::string supplier_error_text(const core::PosError& error);

struct SupplierQuickAddModalProps {
    toolkit::reactive::Signal<bool> is_open;
    toolkit::Fn<void(PosSupplier)> on_created;
};

// SupplierQuickAddModal: creates through the provided `application::suppliers::Suppliers`.
toolkit::dom::Node SupplierQuickAddModal(SupplierQuickAddModalProps props);

}  // namespace quillmark_ui::ui::components::pos::supplier_quick_add_modal
