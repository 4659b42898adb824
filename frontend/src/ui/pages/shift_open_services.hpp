// shift_open_services: what the shift opening page asks of the rest of the program,
// gathered so the page's rules are tested with fakes; `page_shift_open_services` binds the
// real ones.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "application/shift_cash_balance.hpp"
#include "application/shift_service.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "infrastructure/storage/sale_store.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::pages {

using core::Result;
using infrastructure::Task;
using infrastructure::storage::sale_store::OfflineSale;
using infrastructure::storage::sale_store::SaleCounts;
using infrastructure::storage::shift_store::ShiftLocal;

struct ShiftOpenServices {
    toolkit::Fn<Task<Result<SaleCounts>>()> count_status;
    toolkit::Fn<Task<Result<std::vector<OfflineSale>>>(std::uint32_t limit)> list_failed;
    toolkit::Fn<Task<Result<std::optional<domain::auth::PosCashierIdentity>>>()> resolve_session;
    toolkit::Fn<Task<Result<application::shift_service::ShiftMountOutcome>>()> evaluate_shift;
    toolkit::Fn<Task<Result<application::shift_cash_balance::ShiftCashBalance>>(ShiftLocal shift)>
        cash_balance;
    // load_tabs: the shift's cart tabs into the context; failures ignored.
    toolkit::Fn<Task<void>(core::Uuid shift_id)> load_tabs;
    toolkit::Fn<Task<Result<void>>(core::Decimal initial_cash)> open_shift;
    toolkit::Fn<Task<Result<void>>(core::Uuid local_id)> retry_one;
    toolkit::Fn<Task<Result<void>>(core::Uuid local_id)> discard_failed;
};

// page_shift_open_services: the page's services over the application's environment.
ShiftOpenServices page_shift_open_services();

}  // namespace quillmark_ui::ui::pages
