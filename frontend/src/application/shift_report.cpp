/*
 * Serves the close-of-day page by forwarding each call to a store, an API or a service with the
 * environment held here. Local figures (stored sales, queue counts) and the server's report are
 * separate reads, so they can differ while sales still wait for upload. The close itself is left
 * to the shift service, which also updates the local store and the shift flag.
 */
#include "application/shift_report.hpp"

#include "application/app_env.hpp"
#include "application/expense_service.hpp"
#include "application/receipt_service.hpp"
#include "application/shift_service.hpp"
#include "application/sync_service.hpp"

namespace quillmark_ui::application::shift_report {

namespace {

class LiveShiftReport final : public ShiftReport {
public:
    explicit LiveShiftReport(app_env::AppEnv env) : env_(std::move(env)) {}

    Answer<std::optional<Shift>> active_shift() override { return env_.shift_store->get_active(); }
    Answer<std::vector<Sale>> shift_sales(core::Uuid shift_id) override {
        return env_.sale_store->list_by_shift(shift_id);
    }
    // Covers every shift, not just the one being closed, so the counts can exceed the number of
    // sales listed by shift_sales.
    Answer<SaleCounts> sale_counts() override { return env_.sale_store->count_status(); }
    Answer<ServerReport> server_report(core::Uuid shift_id) override {
        return infrastructure::api::shift_report_api::fetch_shift_report(env_.api, shift_id);
    }
    Answer<std::vector<domain::expense::PosExpense>> expenses(core::Uuid shift_id) override {
        return expense_service::ExpenseService::list_for_shift(env_, shift_id);
    }
    Answer<std::vector<domain::receipt::PosReceipt>> receipts(core::Uuid shift_id) override {
        return receipt_service::ReceiptService::list_for_shift(env_, shift_id);
    }
    // Takes the whole shift, not its id, because the opening cash is read from it.
    Answer<shift_cash_balance::ShiftCashBalance> cash_balance(Shift shift) override {
        return shift_cash_balance::compute_shift_cash_balance(env_, shift);
    }
    Answer<domain::voucher::PosShiftCloseVoucher> close_shift(core::Uuid shift_id, core::Decimal counted,
                                                              std::optional<std::string> notes) override {
        // The server closes first; if it refuses, the error comes back and the shift stays open on
        // this till.
        return shift_service::ShiftService::close_shift_with_voucher(env_, shift_id, counted,
                                                                     std::move(notes));
    }
    Answer<void> flush_one() override { return sync_service::SyncService::try_flush_one(env_); }

private:
    app_env::AppEnv env_;
};

}  // namespace

std::shared_ptr<ShiftReport> live_shift_report(const app_env::AppEnv& env) {
    return std::make_shared<LiveShiftReport>(env);
}

}  // namespace quillmark_ui::application::shift_report
