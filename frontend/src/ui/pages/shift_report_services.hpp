// shift_report_services: what the close-of-day page asks of the rest of the program,
// gathered so its rules are tested with fakes; `page_shift_report_services` binds the real
// ones.
#pragma once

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
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::pages {

struct ShiftReportServices {
    using Shift = infrastructure::storage::shift_store::ShiftLocal;
    using Sale = infrastructure::storage::sale_store::OfflineSale;
    template <class T>
    using Call = infrastructure::Task<core::Result<T>>;

    toolkit::Fn<Call<std::optional<Shift>>()> get_active_shift;
    toolkit::Fn<Call<std::vector<Sale>>(core::Uuid shift_id)> list_sales;
    toolkit::Fn<Call<infrastructure::storage::sale_store::SaleCounts>()> count_status;
    toolkit::Fn<Call<infrastructure::api::shift_report_api::ShiftReportRemote>(core::Uuid shift_id)>
        fetch_report;
    toolkit::Fn<Call<std::vector<domain::expense::PosExpense>>(core::Uuid shift_id)> list_expenses;
    toolkit::Fn<Call<std::vector<domain::receipt::PosReceipt>>(core::Uuid shift_id)> list_receipts;
    toolkit::Fn<Call<application::shift_cash_balance::ShiftCashBalance>(Shift shift)> cash_balance;
    toolkit::Fn<Call<domain::voucher::PosShiftCloseVoucher>(core::Uuid shift_id, core::Decimal counted,
                                                            std::optional<std::string> notes)>
        close_shift;
    // flush_one: one upload attempt of the oldest pending sale.
    toolkit::Fn<Call<void>()> flush_one;
};

// page_shift_report_services: the page's services over the application's environment.
ShiftReportServices page_shift_report_services();

}  // namespace quillmark_ui::ui::pages
