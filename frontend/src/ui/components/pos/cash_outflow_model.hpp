// cash_outflow_model: the outflow dialog's state and what it does: the expense accounts it
// loads, the chosen party's credit, the switch between an expense and a refund, the chosen
// attachment, and the save. No markup.
// Invariants: an expense whose attachment failed is never created twice (saving again only
// retries the attachment); a correction voids the old record at most once, and a refund
// correction voids nothing until every local check and the open shift have passed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/cash_movements.hpp"
#include "domain/auth.hpp"
#include "domain/credit_balance.hpp"
#include "domain/expense.hpp"
#include "toolkit/dom/backend.hpp"
#include "toolkit/fn.hpp"
#include "ui/components/pos/add_expense_modal.hpp"
#include "ui/components/pos/cash_dialog_parts.hpp"
#include "ui/components/pos/cash_movement_rules.hpp"

namespace quillmark_ui::ui::components::pos::cash_outflow_model {

using application::cash_movements::AttachmentFile;
using cash_dialog_parts::CashForm;
using cash_movement_rules::OutflowMode;
using core::Uuid;
using domain::credit_balance::CustomerCreditBalance;
using domain::credit_refund::CustomerCreditRefund;
using domain::expense::PosExpense;
using domain::expense::PosSupplier;
using domain::expense::PurchaseExpenseAccount;
using toolkit::reactive::create_signal;

// Outflow: the dialog's form state: the shared fields, then the outflow's own.
struct Outflow : CashForm {
    Cell<std::string> account_query = form.field();
    Cell<std::string> attachment_name = form.field();
    Cell<bool> account_list_open = create_signal(false);
    Cell<std::optional<Uuid>> account_id = create_signal<std::optional<Uuid>>({});
    Cell<std::vector<PurchaseExpenseAccount>> accounts =
        create_signal<std::vector<PurchaseExpenseAccount>>({});
    Cell<bool> accounts_loaded = create_signal(false);
    Cell<std::optional<PosSupplier>> party = create_signal<std::optional<PosSupplier>>({});
    Cell<OutflowMode> mode = create_signal(OutflowMode::Expense);
    Cell<std::optional<AttachmentFile>> attachment = create_signal<std::optional<AttachmentFile>>({});
    // The expense already created while only its attachment failed: saving again retries
    // the attachment and never posts a second expense.
    Cell<std::optional<PosExpense>> saved_expense = create_signal<std::optional<PosExpense>>({});
    // Counts the choices of a party, so that each one asks for its credit afresh.
    Cell<int> party_choices = create_signal(0);
};

using Credit = toolkit::Fn<std::optional<CustomerCreditBalance>()>;

// OutflowModel: the dialog's state and its doings, for the view to bind.
struct OutflowModel {
    Outflow s;
    cash_dialog_parts::Sources sources;
    toolkit::Fn<std::optional<domain::auth::PosCashierIdentity>()> cashier;
    // credit: the chosen customer's usable credit, none for another party.
    Credit credit;
    // refund_credit: turns the dialog into a refund of the whole credit, rounded to pesos.
    toolkit::Fn<void()> refund_credit;
    // choose_file: takes the file chosen in the file input `input` as the attachment.
    toolkit::Fn<void(toolkit::dom::NodeId input)> choose_file;
    toolkit::Fn<std::optional<PosExpense>()> correcting;
    toolkit::Fn<std::optional<CustomerCreditRefund>()> correcting_refund;
    toolkit::Fn<bool()> busy;
    toolkit::Fn<void()> save;

    bool is_refund() const { return s.mode.get() == OutflowMode::Refund; }
};

// outflow_model: made inside the dialog's owner; reset each time `m->is_open` turns true.
OutflowModel outflow_model(std::shared_ptr<add_expense_modal::AddExpenseModalProps> m);

}  // namespace quillmark_ui::ui::components::pos::cash_outflow_model
