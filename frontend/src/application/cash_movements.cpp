#include "application/cash_movements.hpp"

#include <utility>

#include "application/app_env.hpp"
#include "application/customer_service.hpp"
#include "application/voucher_print_service.hpp"
#include "infrastructure/api/credit_balance_api.hpp"
#include "infrastructure/api/invoices_api.hpp"
#include "infrastructure/api/partners_api.hpp"
#include "infrastructure/file_input.hpp"

namespace quillmark_ui::application::cash_movements {

using core::Uuid;
using domain::credit_refund::CustomerCreditRefund;
using domain::expense::PosExpense;
using domain::receipt::PosReceipt;
using expense_service::ExpenseService;
using receipt_service::ReceiptService;
namespace partners_api = infrastructure::api::partners_api;
namespace expense_api = infrastructure::api::expense_api;

namespace {

// active_shift_id: the id of the shift the store holds open.
Answer<std::optional<Uuid>> active_shift_id(app_env::AppEnv env) {
    QM_CO_AWAIT_TRY(shift, env.shift_store->get_active());
    co_return shift ? std::optional<Uuid>(shift->id) : std::nullopt;
}

class LiveCashOutflows final : public CashOutflows {
public:
    explicit LiveCashOutflows(app_env::AppEnv env) : env_(std::move(env)) {}

    Answer<std::optional<Uuid>> open_shift() override { return active_shift_id(env_); }
    Answer<std::vector<PosExpense>> expenses(Uuid shift_id) override {
        return ExpenseService::list_for_shift(env_, shift_id);
    }
    Answer<std::vector<CustomerCreditRefund>> refunds(Uuid shift_id) override {
        return partners_api::fetch_shift_refunds(env_.api, shift_id);
    }
    Answer<PosExpense> find_expense(std::string voucher_number) override {
        return ExpenseService::find_by_voucher_number(env_, std::move(voucher_number));
    }
    Answer<PosExpense> void_expense(Uuid expense_id) override {
        return ExpenseService::void_expense(env_, expense_id);
    }
    Answer<CustomerCreditRefund> void_refund(Uuid refund_id) override {
        return partners_api::void_refund(env_.api, refund_id);
    }
    Answer<std::vector<domain::expense::PurchaseExpenseAccount>> expense_accounts() override {
        return ExpenseService::load_register_expense_accounts(env_);
    }
    Answer<PosExpense> create_expense(ExpenseInput input) override {
        return ExpenseService::create(env_, std::move(input));
    }
    toolkit::async::Task<Correction<PosExpense>> correct_expense(Uuid corrected_id, ExpenseInput input,
                                                                 bool old_voided) override {
        return ExpenseService::correct(env_, corrected_id, std::move(input), old_voided);
    }
    Answer<void> upload_attachment(Uuid expense_id, AttachmentFile file) override {
        return expense_api::upload_expense_attachment(env_.api, expense_id, std::move(file),
                                                      expense_api::page_form_builder());
    }
    Answer<CustomerCreditRefund> create_refund(
        domain::credit_refund::CreateCustomerCreditRefundRequest request) override {
        return partners_api::create_refund(env_.api, request);
    }
    Answer<domain::credit_balance::CustomerCreditBalance> credit_balance(Uuid customer_id) override {
        return infrastructure::api::credit_balance_api::fetch_balance(env_.api, customer_id);
    }
    std::optional<AttachmentFile> chosen_file(toolkit::dom::NodeId input) override {
        return infrastructure::file_input::first_chosen_file(input);
    }

private:
    app_env::AppEnv env_;
};

class LiveCashReceipts final : public CashReceipts {
public:
    explicit LiveCashReceipts(app_env::AppEnv env) : env_(std::move(env)) {}

    Answer<std::optional<Uuid>> open_shift() override { return active_shift_id(env_); }
    Answer<std::vector<PosReceipt>> receipts(Uuid shift_id) override {
        return ReceiptService::list_for_shift(env_, shift_id);
    }
    Answer<PosReceipt> void_receipt(Uuid receipt_id) override {
        return ReceiptService::void_receipt(env_, receipt_id);
    }
    void print_voucher(PosReceipt receipt, Uuid shift_id) override {
        voucher_print_service::show_receipt_voucher_print(env_, receipt, shift_id);
    }
    Answer<std::vector<domain::receipt::PendingInvoiceSummary>> pending_invoices(Uuid customer_id) override {
        return ReceiptService::pending_invoices(env_, customer_id);
    }
    Answer<PosReceipt> create_receipt(ReceiptInput input) override {
        return ReceiptService::create(env_, std::move(input));
    }
    toolkit::async::Task<Correction<PosReceipt>> correct_receipt(Uuid corrected_id, ReceiptInput input,
                                                                 bool old_voided) override {
        return ReceiptService::correct(env_, corrected_id, std::move(input), old_voided);
    }
    Answer<std::optional<std::vector<domain::customer::CustomerSummary>>> search_customers(
        std::shared_ptr<debounced_search::DebouncedSearch> typing, std::string query) override {
        return customer_service::CustomerService::search_debounced(std::move(typing), env_, std::move(query));
    }
    Answer<domain::invoice::ShiftInvoiceSummary> find_invoice(std::string number) override {
        return infrastructure::api::invoices_api::fetch_invoice_by_number(env_.api, std::move(number));
    }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<CashOutflows> live_cash_outflows(const app_env::AppEnv& env) {
    return std::make_shared<LiveCashOutflows>(env);
}

std::shared_ptr<CashReceipts> live_cash_receipts(const app_env::AppEnv& env) {
    return std::make_shared<LiveCashReceipts>(env);
}

Answer<ExpenseSaved> save_expense(std::shared_ptr<CashOutflows> svc, ExpenseJob job) {
    ExpenseSaved out;
    if (job.saved) {
        out.expense = *job.saved;
    } else if (job.corrected_id) {
        auto correcting = svc->correct_expense(*job.corrected_id, job.input, job.old_voided);
        auto corrected = co_await std::move(correcting);
        out.old_voided = corrected.old_voided;
        out.expense = std::move(corrected.created);
    } else {
        auto creating = svc->create_expense(job.input);
        out.expense = co_await std::move(creating);
    }
    if (out.expense && job.file) {
        auto uploading = svc->upload_attachment(out.expense->expense_voucher_id, *job.file);
        out.attachment = co_await std::move(uploading);
    }
    co_return out;
}

Answer<RefundSaved> save_refund(std::shared_ptr<CashOutflows> svc, RefundJob job) {
    using core::error::pos_user_error_message;
    RefundSaved out;
    auto reading = svc->open_shift();
    auto shift = co_await std::move(reading);
    if (!shift || !*shift) {
        out.refund = tl::unexpected(shift ? std::string("No hay turno abierto.")
                                          : pos_user_error_message(shift.error()));
        co_return out;
    }
    job.request.pos_shift_id = **shift;
    if (job.void_first) {
        auto voiding = svc->void_refund(*job.void_first);
        auto voided = co_await std::move(voiding);
        if (!voided) {
            out.refund = tl::unexpected(pos_user_error_message(voided.error()));
            co_return out;
        }
        out.old_voided = true;
    }
    auto creating = svc->create_refund(job.request);
    auto created = co_await std::move(creating);
    if (created)
        out.refund = std::move(*created);
    else
        out.refund = tl::unexpected(pos_user_error_message(created.error()));
    co_return out;
}

Answer<Correction<PosReceipt>> save_receipt(std::shared_ptr<CashReceipts> svc, ReceiptJob job) {
    if (job.corrected_id) {
        auto correcting = svc->correct_receipt(*job.corrected_id, job.input, job.old_voided);
        auto corrected = co_await std::move(correcting);
        co_return corrected;
    }
    auto creating = svc->create_receipt(job.input);
    auto created = co_await std::move(creating);
    co_return Correction<PosReceipt>{false, std::move(created)};
}

}  // namespace quillmark_ui::application::cash_movements
