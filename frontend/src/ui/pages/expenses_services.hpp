// expenses_services: what the expenses page asks of the rest of the program, gathered so
// its rules are tested with fakes; `page_expenses_services` binds the real ones.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/credit_refund.hpp"
#include "domain/expense.hpp"
#include "infrastructure/storage/shift_store.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/fn.hpp"
#include "ui/components/pos/add_expense_modal.hpp"

namespace quillmark_ui::ui::pages {

struct ExpensesServices {
    toolkit::Fn<
        infrastructure::Task<core::Result<std::optional<infrastructure::storage::shift_store::ShiftLocal>>>()>
        active_shift;
    toolkit::Fn<infrastructure::Task<core::Result<std::vector<domain::expense::PosExpense>>>(
        core::Uuid shift_id)>
        list_expenses;
    toolkit::Fn<infrastructure::Task<core::Result<std::vector<domain::credit_refund::CustomerCreditRefund>>>(
        core::Uuid shift_id)>
        list_refunds;
    toolkit::Fn<infrastructure::Task<core::Result<domain::expense::PosExpense>>(core::Uuid expense_id)>
        void_expense;
    toolkit::Fn<infrastructure::Task<core::Result<domain::credit_refund::CustomerCreditRefund>>(
        core::Uuid refund_id)>
        void_refund;
    toolkit::Fn<infrastructure::Task<core::Result<domain::expense::PosExpense>>(std::string voucher_number)>
        find_by_voucher_number;
    components::pos::add_expense_modal::ExpenseDialogServices dialog;
};

// page_expenses_services: the page's services over the application's environment.
ExpensesServices page_expenses_services();

}  // namespace quillmark_ui::ui::pages
