// shift_records: what the shift pages read of closed shifts: the register's close vouchers
// and the sales of one shift.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/datetime.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/invoice.hpp"
#include "domain/voucher.hpp"
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::shift_records {

class ShiftRecords {
public:
    virtual ~ShiftRecords() = default;
    // close_vouchers: the close vouchers of `register_id` (every register: none) closed
    // between `from` and `to`.
    virtual toolkit::async::Task<core::Result<std::vector<domain::voucher::PosShiftCloseVoucher>>>
    close_vouchers(core::DateTime from, core::DateTime to, std::optional<core::Uuid> register_id) = 0;
    // shift_sales: the invoices of a closed shift.
    virtual toolkit::async::Task<core::Result<std::vector<domain::invoice::ShiftInvoiceSummary>>> shift_sales(
        core::Uuid shift_id) = 0;
};

std::shared_ptr<ShiftRecords> live_shift_records(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::shift_records
