// cash_movements: what the cash-movement screens ask of the program: the money that left
// the drawer during the open shift (expenses and refunds of customer credit) and the money
// customers paid into it (receipts on invoices and advances), each listed, saved, corrected
// and voided.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/correction.hpp"
#include "application/debounced_search.hpp"
#include "application/expense_service.hpp"
#include "application/receipt_service.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/credit_balance.hpp"
#include "domain/credit_refund.hpp"
#include "domain/customer.hpp"
#include "domain/expense.hpp"
#include "domain/invoice.hpp"
#include "domain/receipt.hpp"
#include "infrastructure/api/expense_api.hpp"
#include "toolkit/async/task.hpp"
#include "toolkit/dom/backend.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::cash_movements {

using correction::Correction;
using expense_service::ExpenseInput;
using receipt_service::ReceiptInput;
// AttachmentFile: a file the cashier chose in the page's file picker.
using AttachmentFile = infrastructure::api::expense_api::AttachmentFile;

template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

// CashOutflows: the expenses and the refunds of customer credit.
class CashOutflows {
public:
    virtual ~CashOutflows() = default;
    // open_shift: the open shift's id; none when no shift is open.
    virtual Answer<std::optional<core::Uuid>> open_shift() = 0;
    virtual Answer<std::vector<domain::expense::PosExpense>> expenses(core::Uuid shift_id) = 0;
    virtual Answer<std::vector<domain::credit_refund::CustomerCreditRefund>> refunds(core::Uuid shift_id) = 0;
    // find_expense: any register's expense by its voucher number.
    virtual Answer<domain::expense::PosExpense> find_expense(std::string voucher_number) = 0;
    virtual Answer<domain::expense::PosExpense> void_expense(core::Uuid expense_id) = 0;
    virtual Answer<domain::credit_refund::CustomerCreditRefund> void_refund(core::Uuid refund_id) = 0;
    // expense_accounts: the accounts this register may book an expense on.
    virtual Answer<std::vector<domain::expense::PurchaseExpenseAccount>> expense_accounts() = 0;
    virtual Answer<domain::expense::PosExpense> create_expense(ExpenseInput input) = 0;
    // correct_expense: voids `corrected_id` (unless `old_voided`) and creates its replacement.
    virtual toolkit::async::Task<Correction<domain::expense::PosExpense>> correct_expense(
        core::Uuid corrected_id, ExpenseInput input, bool old_voided) = 0;
    virtual Answer<void> upload_attachment(core::Uuid expense_id, AttachmentFile file) = 0;
    virtual Answer<domain::credit_refund::CustomerCreditRefund> create_refund(
        domain::credit_refund::CreateCustomerCreditRefundRequest request) = 0;
    virtual Answer<domain::credit_balance::CustomerCreditBalance> credit_balance(core::Uuid customer_id) = 0;
    // chosen_file: the first file chosen in the file input `input`; none when none.
    virtual std::optional<AttachmentFile> chosen_file(toolkit::dom::NodeId input) = 0;
};

// CashReceipts: the customers' receipts.
class CashReceipts {
public:
    virtual ~CashReceipts() = default;
    // open_shift: the open shift's id; none when no shift is open.
    virtual Answer<std::optional<core::Uuid>> open_shift() = 0;
    virtual Answer<std::vector<domain::receipt::PosReceipt>> receipts(core::Uuid shift_id) = 0;
    virtual Answer<domain::receipt::PosReceipt> void_receipt(core::Uuid receipt_id) = 0;
    // print_voucher: opens the printable voucher of the receipt for the shift.
    virtual void print_voucher(domain::receipt::PosReceipt receipt, core::Uuid shift_id) = 0;
    virtual Answer<std::vector<domain::receipt::PendingInvoiceSummary>> pending_invoices(
        core::Uuid customer_id) = 0;
    virtual Answer<domain::receipt::PosReceipt> create_receipt(ReceiptInput input) = 0;
    // correct_receipt: voids `corrected_id` (unless `old_voided`) and creates its replacement.
    virtual toolkit::async::Task<Correction<domain::receipt::PosReceipt>> correct_receipt(
        core::Uuid corrected_id, ReceiptInput input, bool old_voided) = 0;
    // search_customers: none when a newer search of the same field (`typing`) started meanwhile.
    virtual Answer<std::optional<std::vector<domain::customer::CustomerSummary>>> search_customers(
        std::shared_ptr<debounced_search::DebouncedSearch> typing, std::string query) = 0;
    virtual Answer<domain::invoice::ShiftInvoiceSummary> find_invoice(std::string number) = 0;
};

// ExpenseJob: an expense to create, correct, or (saved already) only attach to.
struct ExpenseJob {
    std::optional<domain::expense::PosExpense> saved = {};
    std::optional<core::Uuid> corrected_id = {};
    ExpenseInput input = {};
    bool old_voided = false;
    std::optional<AttachmentFile> file = {};
};
// ExpenseSaved: what a save did, failures included: a failed correction may have voided its
// old record all the same.
struct ExpenseSaved {
    bool old_voided = false;  // the corrected expense is voided
    core::Result<domain::expense::PosExpense> expense;
    core::Result<void> attachment;  // a success when there was none to send
};
// save_expense: creates (or corrects) the expense unless it is saved already, then sends
// its attachment; always a success, the outcome being the answer.
Answer<ExpenseSaved> save_expense(std::shared_ptr<CashOutflows> svc, ExpenseJob job);

// RefundJob: a refund to create, once the open shift is known, after voiding the one it
// corrects (when that is not voided yet).
struct RefundJob {
    domain::credit_refund::CreateCustomerCreditRefundRequest request;
    std::optional<core::Uuid> void_first;
};
struct RefundSaved {
    bool old_voided = false;  // by this save
    core::TextResult<domain::credit_refund::CustomerCreditRefund> refund;
};
// save_refund: the shift is read before the void, so a correction that cannot be booked
// leaves the old refund standing; always a success, the outcome being the answer.
Answer<RefundSaved> save_refund(std::shared_ptr<CashOutflows> svc, RefundJob job);

struct ReceiptJob {
    std::optional<core::Uuid> corrected_id;
    ReceiptInput input;
    bool old_voided = false;
};
// save_receipt: creates or corrects the receipt; always a success, the correction's own
// outcome (the old receipt voided, the new one created or not) being the answer.
Answer<Correction<domain::receipt::PosReceipt>> save_receipt(std::shared_ptr<CashReceipts> svc,
                                                             ReceiptJob job);

std::shared_ptr<CashOutflows> live_cash_outflows(const app_env::AppEnv& env);
std::shared_ptr<CashReceipts> live_cash_receipts(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::cash_movements
