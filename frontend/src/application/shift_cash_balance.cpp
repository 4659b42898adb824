// shift_cash_balance: three reads, one after the other, and their sum.
#include "application/shift_cash_balance.hpp"

#include <utility>
#include <vector>

#include "application/expense_service.hpp"
#include "application/receipt_service.hpp"

namespace quillmark_ui::application::shift_cash_balance {

namespace {

// The sum of every amount listed. Deliberately, voided records and non-cash methods count
// too: the estimate takes the server's lists as they stand.
template <class Record>
Decimal sum_amounts(const Result<std::vector<Record>>& listed) {
    Decimal sum;
    if (!listed) return sum;
    for (const auto& r : *listed) {
        auto next = sum + r.amount;
        if (next) sum = *next;
    }
    return sum;
}

}  // namespace

core::DecimalResult ShiftCashBalance::net_in_drawer() const {
    return initial_cash + cash_sales + receipts - expenses;
}

Task<Result<ShiftCashBalance>> compute_shift_cash_balance(AppEnv env, ShiftLocal shift) {
    QM_CO_AWAIT_TRY(cash_sales, env.sale_store->sum_cash_by_shift(shift.id));
    auto listing_expenses = expense_service::ExpenseService::list_for_shift(env, shift.id);
    auto expenses = co_await std::move(listing_expenses);
    auto listing_receipts = receipt_service::ReceiptService::list_for_shift(env, shift.id);
    auto receipts = co_await std::move(listing_receipts);
    co_return ShiftCashBalance{shift.initial_cash, cash_sales, sum_amounts(receipts), sum_amounts(expenses)};
}

}  // namespace quillmark_ui::application::shift_cash_balance
