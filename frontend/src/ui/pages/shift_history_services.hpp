// shift_history_services: what the shift history page asks of the server, gathered so its
// rules are tested with fakes; `page_shift_history_services` binds the real requests.
#pragma once

#include <optional>
#include <vector>

#include "core/datetime.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/invoice.hpp"
#include "domain/voucher.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::pages {

struct ShiftHistoryServices {
    template <class T>
    using Call = infrastructure::Task<core::Result<T>>;

    toolkit::Fn<Call<std::vector<domain::voucher::PosShiftCloseVoucher>>(
        core::DateTime from, core::DateTime to, std::optional<core::Uuid> register_id)>
        fetch_vouchers;
    toolkit::Fn<Call<std::vector<domain::invoice::ShiftInvoiceSummary>>(core::Uuid shift_id)>
        fetch_shift_sales;
};

// page_shift_history_services: the page's requests over the application's environment.
ShiftHistoryServices page_shift_history_services();

}  // namespace quillmark_ui::ui::pages
