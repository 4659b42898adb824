// add_expense_modal: the dialog in which a cashier records cash leaving the drawer: an
// operating expense paid to a business party, or a refund of a customer's credit balance.
// It also corrects an expense or a refund (the old one is voided, a new one takes its place).
// The owner holds its open state and closes it on its callbacks; the dialog's fields, error
// and busy state are its own, reset each time it opens.
// Invariants: an expense whose attachment failed is never created twice (saving again
// only retries the attachment, its saved fields read-only); a correction voids the old
// record at most once (a retry after a failed create only creates), and a refund correction
// voids nothing until every local check and the open shift have passed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "application/cash_movements.hpp"
#include "domain/auth.hpp"
#include "domain/credit_balance.hpp"
#include "domain/credit_refund.hpp"
#include "domain/expense.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "toolkit/reactive/signal.hpp"
#include "ui/components/pos/supplier_selector.hpp"

namespace quillmark_ui::ui::components::pos::add_expense_modal {

using application::cash_movements::AttachmentFile;
using application::cash_movements::ExpenseInput;
using core::Result;
using core::Uuid;
using domain::auth::PosCashierIdentity;
using domain::auth::PosPaymentMethodConfig;
using domain::auth::PosWarehouseConfig;
using domain::credit_balance::CustomerCreditBalance;
using domain::credit_refund::CreateCustomerCreditRefundRequest;
using domain::credit_refund::CustomerCreditRefund;
using domain::expense::PosExpense;
using domain::expense::PurchaseExpenseAccount;

enum class OutflowMode { Expense, Refund };

// payment_methods_cash11: the enabled methods with a ledger account that is cash or bank
// (flagged, or a code starting with "11").
std::vector<PosPaymentMethodConfig> payment_methods_cash11(const std::optional<PosCashierIdentity>& cashier);
// warehouses_from_session: the allowed warehouses, else one bare entry per allowed id.
std::vector<PosWarehouseConfig> warehouses_from_session(const std::optional<PosCashierIdentity>& cashier);
// payment_method_label: name, else code, else "Forma de pago"; then " — {account name}".
std::string payment_method_label(const PosPaymentMethodConfig& method);
std::vector<PosPaymentMethodConfig> filter_payment_methods(std::span<const PosPaymentMethodConfig> methods,
                                                           std::string_view query);
std::vector<PurchaseExpenseAccount> filter_expense_accounts(std::span<const PurchaseExpenseAccount> accounts,
                                                            std::string_view query);
// expense_account_label: "{code} — {name}".
std::string expense_account_label(const PurchaseExpenseAccount& account);
// warehouse_label: "{code} — {name}", the one present, else the id.
std::string warehouse_label(const PosWarehouseConfig& warehouse);

// OutflowDraft: what the dialog holds when it is saved.
struct OutflowDraft {
    std::string amount, description, reference, date;
    std::vector<PosPaymentMethodConfig> methods;  // the cash and bank ones
    std::optional<Uuid> method_id, warehouse_id, account_id;
    bool has_accounts = false;
    std::optional<domain::expense::PosSupplier> party;
    OutflowMode mode = OutflowMode::Expense;
    std::optional<CustomerCreditBalance> credit;           // the party's usable credit
    std::optional<CustomerCreditRefund> corrected_refund;  // the refund being corrected
};
using CheckedOutflow = std::variant<ExpenseInput, CreateCustomerCreditRefundRequest>;
// check_outflow: the expense or refund to save, or the first failed check's text, in the
// dialog's fixed order (amount, payment source, warehouse, party, date, then the kind's own).
tl::expected<CheckedOutflow, std::string> check_outflow(const OutflowDraft& draft);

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
