// FakeCashOutflows / FakeCashReceipts: the cash movements a test scripts. Each call is kept
// (its argument in the vector named after it); reads answer the set result at once, writes
// the next queued answer, or success when the queue is empty.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application/cash_movements.hpp"
#include "core/error.hpp"
#include "toolkit/async/timers.hpp"

namespace fakes {

namespace cash_fake {
// Two in-memory fakes of the cash-movement ports live here, one for expenses and refunds and one
// for receipts. A test fills the public result fields, the code under test calls the overrides,
// and the test then reads what was recorded. Calls with a queue record first and pass the record's
// size minus one as the position, so the record vector is also the queue's cursor: the first call
// reads entry 0. Queues are not consumed, so clearing a record vector between steps starts its
// queue again from the front. Past the end, the caller's fallback is answered.
template <class T>
quillmark_ui::core::Result<T> next(const std::vector<quillmark_ui::core::Result<T>>& queue, std::size_t n,
                                   quillmark_ui::core::Result<T> otherwise) {
    return n < queue.size() ? queue[n] : std::move(otherwise);
}
}  // namespace cash_fake

class FakeCashOutflows final : public quillmark_ui::application::cash_movements::CashOutflows {
public:
    using Uuid = quillmark_ui::core::Uuid;
    using PosExpense = quillmark_ui::domain::expense::PosExpense;
    using Refund = quillmark_ui::domain::credit_refund::CustomerCreditRefund;
    using RefundRequest = quillmark_ui::domain::credit_refund::CreateCustomerCreditRefundRequest;
    using Account = quillmark_ui::domain::expense::PurchaseExpenseAccount;
    using Balance = quillmark_ui::domain::credit_balance::CustomerCreditBalance;
    using Input = quillmark_ui::application::cash_movements::ExpenseInput;
    using File = quillmark_ui::application::cash_movements::AttachmentFile;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::cash_movements::Answer<T>;

    // Starts as a success holding an empty optional, meaning no open shift, which differs from a
    // failed request. A test sets an id or an error to get the other two cases.
    Result<std::optional<Uuid>> shift = std::optional<Uuid>();
    Result<std::vector<PosExpense>> listed_expenses = std::vector<PosExpense>{};
    Result<std::vector<Refund>> listed_refunds = std::vector<Refund>{};
    // Searches fail with a 404 until a test stores an expense here; the voucher number is recorded
    // but plays no part in the answer.
    Result<PosExpense> found = tl::unexpected(quillmark_ui::core::PosError::http(404, "No existe"));
    Result<std::vector<Account>> accounts = std::vector<Account>{};
    Result<Balance> credit = Balance{};
    std::optional<File> picked;
    // What a successful create or correction of an expense answers.
    PosExpense saved_expense;

    // The nth entry answers the nth void. With a single error queued, the first void fails and the
    // second succeeds with a default expense.
    std::vector<Result<PosExpense>> expense_voids;  // queued
    std::vector<Result<PosExpense>> corrections;    // queued
    std::vector<Result<void>> uploads;              // queued
    std::vector<Result<Refund>> refund_answers;     // queued; success: the request's refund

    int expense_lists = 0;
    std::vector<std::string> searched;
    std::vector<Uuid> voided_expenses, voided_refunds, corrected, uploaded_for;
    // Grows together with corrected, so the same index in both describes one correction.
    std::vector<bool> corrected_after_void;  // what each correction was told
    // Creates and corrections share this list, so its positions need not match those of corrected:
    // after one create and one correction, created[1] belongs to corrected[0].
    std::vector<Input> created;              // by a create or a correction
    std::vector<RefundRequest> refund_requests;

    Answer<std::optional<Uuid>> open_shift() override { return toolkit::async::ready(shift); }
    Answer<std::vector<PosExpense>> expenses(Uuid) override {
        ++expense_lists;
        return toolkit::async::ready(listed_expenses);
    }
    Answer<std::vector<Refund>> refunds(Uuid) override { return toolkit::async::ready(listed_refunds); }
    Answer<PosExpense> find_expense(std::string voucher_number) override {
        searched.push_back(voucher_number);
        return toolkit::async::ready(found);
    }
    Answer<PosExpense> void_expense(Uuid id) override {
        voided_expenses.push_back(id);
        // The id has to be recorded before this line: the size is then at least 1, and the
        // subtraction gives 0 on the first call instead of wrapping round.
        return toolkit::async::ready(
            cash_fake::next(expense_voids, voided_expenses.size() - 1, Result<PosExpense>(PosExpense{})));
    }
    Answer<Refund> void_refund(Uuid id) override {
        voided_refunds.push_back(id);
        // Has no queue and no result field, so voiding a refund succeeds whatever the test sets,
        // and the refund returned is a default one, not the one asked for.
        return toolkit::async::ready(Result<Refund>(Refund{}));
    }
    Answer<std::vector<Account>> expense_accounts() override { return toolkit::async::ready(accounts); }
    Answer<PosExpense> create_expense(Input input) override {
        created.push_back(std::move(input));
        return toolkit::async::ready(Result<PosExpense>(saved_expense));
    }
    toolkit::async::Task<quillmark_ui::application::correction::Correction<PosExpense>> correct_expense(
        Uuid id, Input input, bool old_voided) override {
        corrected.push_back(id);
        corrected_after_void.push_back(old_voided);
        created.push_back(std::move(input));
        // The first member stays true even when the queued result is an error; a test can vary
        // just the result beside it.
        return toolkit::async::ready(quillmark_ui::application::correction::Correction<PosExpense>{
            true, cash_fake::next(corrections, corrected.size() - 1, Result<PosExpense>(saved_expense))});
    }
    Answer<void> upload_attachment(Uuid id, File) override {
        // The target id alone is kept; the file's content is dropped, so a test can check where an
        // upload went but not what was sent.
        uploaded_for.push_back(id);
        return toolkit::async::ready(cash_fake::next(uploads, uploaded_for.size() - 1, Result<void>{}));
    }
    Answer<Refund> create_refund(RefundRequest request) override {
        refund_requests.push_back(request);
        // The fallback echoes the request's customer and amount and leaves the other fields at
        // their defaults. A queued answer replaces it whole, without any of these values being
        // merged in.
        Refund out;
        out.customer_id = request.customer_id;
        out.amount_paid = request.amount;
        return toolkit::async::ready(
            cash_fake::next(refund_answers, refund_requests.size() - 1, Result<Refund>(out)));
    }
    Answer<Balance> credit_balance(Uuid) override { return toolkit::async::ready(credit); }
    std::optional<File> chosen_file(toolkit::dom::NodeId) override { return picked; }
};

// Follows the same record-then-answer scheme, but corrections is the sole queue here, and voids
// and creates succeed unconditionally. Pending invoices are the one answer that can be made to
// wait.
class FakeCashReceipts final : public quillmark_ui::application::cash_movements::CashReceipts {
public:
    using Uuid = quillmark_ui::core::Uuid;
    using PosReceipt = quillmark_ui::domain::receipt::PosReceipt;
    using Pending = quillmark_ui::domain::receipt::PendingInvoiceSummary;
    using Customer = quillmark_ui::domain::customer::CustomerSummary;
    using Invoice = quillmark_ui::domain::invoice::ShiftInvoiceSummary;
    using Input = quillmark_ui::application::cash_movements::ReceiptInput;
    template <class T>
    using Result = quillmark_ui::core::Result<T>;
    template <class T>
    using Answer = quillmark_ui::application::cash_movements::Answer<T>;

    Result<std::optional<Uuid>> shift = std::optional<Uuid>();
    Result<std::vector<PosReceipt>> listed = std::vector<PosReceipt>{};
    Result<Invoice> invoice = tl::unexpected(quillmark_ui::core::PosError::http(404, ""));
    std::vector<Customer> customers;
    // pending: each customer's invoices (none for one missing); `late`'s answer waits `delay`.
    std::map<Uuid, std::vector<Pending>> pending;
    // Works together with delay: one customer at most can be late, and with delay left at 0 that
    // customer is answered without waiting. While empty it equals no id, so nobody is late.
    std::optional<Uuid> late;
    std::chrono::milliseconds delay{0};
    // What a successful create or correction answers.
    PosReceipt saved;
    std::vector<Result<PosReceipt>> corrections;  // queued

    int lists = 0;
    std::vector<Uuid> voided;
    std::vector<std::pair<Uuid, Uuid>> printed;  // receipt, shift
    std::vector<Input> created;                  // by a create or a correction
    // Also the cursor for corrections. created cannot serve for that, because plain creates would
    // move it forward too.
    std::vector<bool> corrected_after_void;
    std::vector<std::string> searched, looked_up;

    Answer<std::optional<Uuid>> open_shift() override { return toolkit::async::ready(shift); }
    Answer<std::vector<PosReceipt>> receipts(Uuid) override {
        ++lists;
        return toolkit::async::ready(listed);
    }
    Answer<PosReceipt> void_receipt(Uuid id) override {
        voided.push_back(id);
        return toolkit::async::ready(Result<PosReceipt>(PosReceipt{}));
    }
    void print_voucher(PosReceipt receipt, Uuid shift_id) override {
        // Keeps the voucher's id instead of the whole receipt, paired with the shift it was
        // printed for.
        printed.emplace_back(receipt.customer_receipt_voucher_id, shift_id);
    }
    Answer<std::vector<Pending>> pending_invoices(Uuid customer_id) override {
        auto found = pending.find(customer_id);
        // The rows are copied out of the map at the time of the call, so changing pending during
        // the wait does not alter an answer already on its way.
        return answer_pending(found == pending.end() ? std::vector<Pending>{} : found->second,
                              late == customer_id ? delay : std::chrono::milliseconds(0));
    }
    Answer<PosReceipt> create_receipt(Input input) override {
        created.push_back(std::move(input));
        return toolkit::async::ready(Result<PosReceipt>(saved));
    }
    toolkit::async::Task<quillmark_ui::application::correction::Correction<PosReceipt>> correct_receipt(
        Uuid, Input input, bool old_voided) override {
        created.push_back(std::move(input));
        corrected_after_void.push_back(old_voided);
        return toolkit::async::ready(quillmark_ui::application::correction::Correction<PosReceipt>{
            true, cash_fake::next(corrections, corrected_after_void.size() - 1, Result<PosReceipt>(saved))});
    }
    Answer<std::optional<std::vector<Customer>>> search_customers(
        std::shared_ptr<quillmark_ui::application::debounced_search::DebouncedSearch>,
        std::string query) override {
        searched.push_back(query);
        // The debouncer is ignored, so results arrive without its wait. The optional is engaged
        // even when customers is empty, so a search here answers an empty list and not an absent
        // one.
        return toolkit::async::ready(Result<std::optional<std::vector<Customer>>>(std::optional(customers)));
    }
    Answer<Invoice> find_invoice(std::string number) override {
        looked_up.push_back(number);
        return toolkit::async::ready(invoice);
    }

private:
    // A coroutine taking its arguments by value: they live in its frame, so the rows survive the
    // wait after pending_invoices has returned.
    static Answer<std::vector<Pending>> answer_pending(std::vector<Pending> rows,
                                                       std::chrono::milliseconds wait) {
        // With late set to customer A and delay at 300 ms, asking for A and then B lets B's rows
        // arrive first, which is how a test produces an out-of-date answer.
        if (wait.count() > 0) co_await toolkit::async::sleep(wait);
        co_return rows;
    }
};

}  // namespace fakes
