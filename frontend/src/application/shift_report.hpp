// shift_report: what the close-of-day page reads and does: the open shift, its sales stored
// here and the upload queue's counts, the server's report, the shift's expenses, receipts
// and cash balance; the close with the counted cash, and one upload attempt.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/shift_cash_balance.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/expense.hpp"
#include "domain/receipt.hpp"
#include "domain/voucher.hpp"
#include "infrastructure/api/shift_report_api.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::shift_report {

using Shift = infrastructure::storage::shift_store::ShiftLocal;
using Sale = infrastructure::storage::sale_store::OfflineSale;
using SaleCounts = infrastructure::storage::sale_store::SaleCounts;
using ServerReport = infrastructure::api::shift_report_api::ShiftReportRemote;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

class ShiftReport {
public:
    virtual ~ShiftReport() = default;
    // active_shift: the open shift stored here, none when there is none.
    virtual Answer<std::optional<Shift>> active_shift() = 0;
    // shift_sales: the sales of `shift_id` stored here, uploaded or not.
    virtual Answer<std::vector<Sale>> shift_sales(core::Uuid shift_id) = 0;
    // sale_counts: the stored sales of every shift by upload status.
    virtual Answer<SaleCounts> sale_counts() = 0;
    virtual Answer<ServerReport> server_report(core::Uuid shift_id) = 0;
    virtual Answer<std::vector<domain::expense::PosExpense>> expenses(core::Uuid shift_id) = 0;
    virtual Answer<std::vector<domain::receipt::PosReceipt>> receipts(core::Uuid shift_id) = 0;
    virtual Answer<shift_cash_balance::ShiftCashBalance> cash_balance(Shift shift) = 0;
    // close_shift: the shift closed with the counted cash; its close voucher.
    virtual Answer<domain::voucher::PosShiftCloseVoucher> close_shift(core::Uuid shift_id,
                                                                      core::Decimal counted,
                                                                      std::optional<std::string> notes) = 0;
    // flush_one: one upload attempt of the oldest pending sale.
    virtual Answer<void> flush_one() = 0;
};

std::shared_ptr<ShiftReport> live_shift_report(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::shift_report
