// shift_cash_balance: the cash that should be in the drawer of an open shift: the opening
// cash, plus the cash sales of the local outbox and the shift's receipts, less its expenses.
#pragma once

#include "application/app_env.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"

namespace quillmark_ui::application::shift_cash_balance {

using app_env::AppEnv;
using core::Decimal;
using core::Result;
using infrastructure::Task;
using infrastructure::storage::shift_store::ShiftLocal;

struct ShiftCashBalance {
    Decimal initial_cash;
    Decimal cash_sales;
    Decimal receipts;
    Decimal expenses;

    // net_in_drawer: initial + cash sales + receipts - expenses, exact; an amount beyond
    // the decimal type is an error value.
    [[nodiscard]] core::DecimalResult net_in_drawer() const;
};

// compute_shift_cash_balance: fails only when the sale store fails; a server list that
// cannot be read counts as 0.
Task<Result<ShiftCashBalance>> compute_shift_cash_balance(AppEnv env, ShiftLocal shift);

}  // namespace quillmark_ui::application::shift_cash_balance
