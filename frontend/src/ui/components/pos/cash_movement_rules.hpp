// cash_movement_rules: what the cash-movement dialog decides on values alone: the payment
// sources a register may book on, how they and the expense accounts are labelled and
// searched, the credit a refund may reach, and the checks of an expense, a refund and a
// receipt.
// Invariant: a check answers the input to save or the first failed rule's text, in the
// dialog's fixed order; a sum that overflows is an error text, never a smaller total.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "application/cash_movements.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "domain/auth.hpp"
#include "domain/credit_balance.hpp"
#include "domain/credit_refund.hpp"
#include "domain/expense.hpp"

namespace quillmark_ui::ui::components::pos::cash_movement_rules {

using application::cash_movements::ExpenseInput;
using application::cash_movements::ReceiptInput;
using core::Decimal;
using core::Uuid;
using domain::auth::PosCashierIdentity;
using domain::auth::PosPaymentMethodConfig;
using domain::credit_balance::CustomerCreditBalance;
using domain::credit_refund::CreateCustomerCreditRefundRequest;
using domain::credit_refund::CustomerCreditRefund;
using domain::expense::PurchaseExpenseAccount;

template <class T>
using Checked = core::TextResult<T>;

// payment_sources: the enabled methods with a ledger account that is cash or bank (flagged,
// or a code starting with "11").
std::vector<PosPaymentMethodConfig> payment_sources(const std::optional<PosCashierIdentity>& cashier);
// source_label: name, else code, else "Forma de pago"; then " — {account name}", else (when
// `with_code`) " — {account code}".
std::string source_label(const PosPaymentMethodConfig& method, bool with_code);
// filter_sources: the sources whose label (as `source_label`) holds the trimmed query,
// ignoring ASCII case.
std::vector<PosPaymentMethodConfig> filter_sources(std::span<const PosPaymentMethodConfig> sources,
                                                   std::string_view query, bool with_code);
// expense_account_label: "{code} — {name}".
std::string expense_account_label(const PurchaseExpenseAccount& account);
std::vector<PurchaseExpenseAccount> filter_expense_accounts(std::span<const PurchaseExpenseAccount> accounts,
                                                            std::string_view query);

// preferred: the entry flagged default, else the first; none in an empty list.
template <class T>
const T* preferred(const std::vector<T>& items) {
    for (const auto& item : items)
        if (item.is_default) return &item;
    return items.empty() ? nullptr : &items.front();
}

// CreditParts: a customer's usable credit split as a sale would spend it.
struct CreditParts {
    Decimal advances, credit_memos;
};
Checked<CreditParts> credit_parts(const CustomerCreditBalance& balance);

enum class OutflowMode { Expense, Refund };

// OutflowDraft: what the dialog holds when an expense or a refund is saved.
struct OutflowDraft {
    std::string amount, description, reference, date;
    std::vector<PosPaymentMethodConfig> methods;  // the payment sources
    std::optional<Uuid> method_id, warehouse_id, account_id;
    bool has_accounts = false;
    std::optional<domain::expense::PosSupplier> party;
    OutflowMode mode = OutflowMode::Expense;
    std::optional<CustomerCreditBalance> credit;           // the party's usable credit
    std::optional<CustomerCreditRefund> corrected_refund;  // the refund being corrected
};
using CheckedOutflow = std::variant<ExpenseInput, CreateCustomerCreditRefundRequest>;
// check_outflow: in order amount, payment source, warehouse, party, date, then the kind's own.
Checked<CheckedOutflow> check_outflow(const OutflowDraft& draft);

// ReceiptDraft: what the dialog holds when a receipt is saved.
struct ReceiptDraft {
    std::string amount, description, reference, date, method_label;
    std::vector<PosPaymentMethodConfig> methods;  // the payment sources
    std::optional<Uuid> customer_id, source_account_id, warehouse_id, invoice_id;
};
// check_receipt: in order amount, customer, account, payment method, warehouse, date.
Checked<ReceiptInput> check_receipt(const ReceiptDraft& draft);
// description_or_default: the typed description, else "Abono a factura" for an invoice
// payment and "Anticipo cliente" for an advance.
std::string description_or_default(const std::string& description, const std::optional<Uuid>& invoice_id);
// invoice_lookup_error: the text for a failed lookup of an invoice by its number.
std::string invoice_lookup_error(const core::PosError& error);

}  // namespace quillmark_ui::ui::components::pos::cash_movement_rules
