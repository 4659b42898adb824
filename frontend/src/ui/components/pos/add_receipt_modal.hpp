// add_receipt_modal: the cash dialog of money a customer pays in outside a sale: a payment
// on one of their pending invoices, or (no invoice chosen) an advance that becomes their
// credit. The customer is found by name or document, or by an invoice's number, which also
// picks that invoice and its pending amount. It also corrects a receipt.
// The owner holds its open state and closes it on its callbacks; the dialog's error and busy
// state are its own. What was typed stays between openings, until a save empties it.
// Invariants: a list of pending invoices is shown only for the customer it was asked for;
// a correction voids the old receipt at most once (a retry after a failed create only
// creates).
#pragma once

#include <optional>

#include "domain/receipt.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::add_receipt_modal {

using domain::receipt::PosReceipt;

struct AddReceiptModalProps {
    toolkit::Fn<bool()> is_open;
    toolkit::Fn<std::optional<PosReceipt>()> correct_target;  // may be empty
    toolkit::Fn<void(PosReceipt)> on_success;
    toolkit::Fn<void()> on_cancel;
    // on_records_changed: the old receipt was voided while the dialog stays open (its new
    // one failed): the owner's list is stale.
    toolkit::Fn<void()> on_records_changed = {};
};

// AddReceiptModal: saves through the provided `application::cash_movements::CashReceipts`.
toolkit::dom::Node AddReceiptModal(AddReceiptModalProps props);

}  // namespace quillmark_ui::ui::components::pos::add_receipt_modal
