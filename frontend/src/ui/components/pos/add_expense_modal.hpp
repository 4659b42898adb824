// add_expense_modal: the cash dialog of money leaving the drawer: an operating expense paid
// to a business party, or a refund of a customer's credit balance. It also corrects an
// expense or a refund (the old one is voided, a new one takes its place).
// The owner holds its open state and closes it on its callbacks; the dialog's fields, error
// and busy state are its own, reset each time it opens.
// Invariants: an expense whose attachment failed is never created twice (saving again
// only retries the attachment, its saved fields read-only); a correction voids the old
// record at most once (a retry after a failed create only creates), and a refund correction
// voids nothing until every local check and the open shift have passed.
#pragma once

#include <optional>

#include "domain/credit_refund.hpp"
#include "domain/expense.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::add_expense_modal {

using domain::credit_refund::CustomerCreditRefund;
using domain::expense::PosExpense;

struct AddExpenseModalProps {
    toolkit::Fn<bool()> is_open;
    toolkit::Fn<std::optional<PosExpense>()> correct_target;                   // may be empty
    toolkit::Fn<std::optional<CustomerCreditRefund>()> correct_refund_target;  // may be empty
    toolkit::Fn<void()> on_cancel;
    toolkit::Fn<void(PosExpense)> on_expense_success;
    toolkit::Fn<void(CustomerCreditRefund)> on_refund_success;
    // on_records_changed: the shop's records changed while the dialog stays open (the old
    // record voided, or an expense saved whose attachment failed): the owner's list is stale.
    toolkit::Fn<void()> on_records_changed = {};
};

// AddExpenseModal: saves through the provided `application::cash_movements::CashOutflows`.
toolkit::dom::Node AddExpenseModal(AddExpenseModalProps props);

}  // namespace quillmark_ui::ui::components::pos::add_expense_modal
