// shift_opening: what the shift opening page reads and does: the sale queue's counts and
// its failed sales (with their retry and discard), the session confirmed with the server,
// the terminal's shift to resume with its cash balance and cart tabs, and a new opening.
#pragma once

#include <cstdint>
#include <memory>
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
#include "toolkit/async/task.hpp"

namespace quillmark_ui::application::app_env {
struct AppEnv;
}

namespace quillmark_ui::application::shift_opening {

using Shift = infrastructure::storage::shift_store::ShiftLocal;
using QueuedSale = infrastructure::storage::sale_store::OfflineSale;
using SaleCounts = infrastructure::storage::sale_store::SaleCounts;
using infrastructure::storage::sale_store::offline_sale_customer_label;
using infrastructure::storage::sale_store::offline_sale_total;
template <class T>
using Answer = toolkit::async::Task<core::Result<T>>;

class ShiftOpening {
public:
    virtual ~ShiftOpening() = default;
    // sale_counts: the stored sales of every shift by upload status.
    virtual Answer<SaleCounts> sale_counts() = 0;
    virtual Answer<std::vector<QueuedSale>> failed_sales(std::uint32_t limit) = 0;
    // resolve_session: the session as the server confirms it; none when signed out.
    virtual Answer<std::optional<domain::auth::PosCashierIdentity>> resolve_session() = 0;
    // evaluate_shift: the terminal's open shift to resume, or none.
    virtual Answer<shift_service::ShiftMountOutcome> evaluate_shift() = 0;
    virtual Answer<shift_cash_balance::ShiftCashBalance> cash_balance(Shift shift) = 0;
    // load_tabs: the shift's cart tabs into the context.
    virtual Answer<void> load_tabs(core::Uuid shift_id) = 0;
    virtual Answer<void> open_shift(core::Decimal initial_cash) = 0;
    virtual Answer<void> retry(core::Uuid local_id) = 0;
    virtual Answer<void> discard_failed(core::Uuid local_id) = 0;
};

std::shared_ptr<ShiftOpening> live_shift_opening(const app_env::AppEnv& env);

}  // namespace quillmark_ui::application::shift_opening
