// expenses_page: the page of "/expenses": the cash that left the drawer during the open
// shift (expenses and refunds of customer credit) with their total; registering, correcting,
// voiding and printing them, and finding any expense voucher by its number to reprint it.
// Only a cashier who may manage expenses stays here; others are sent to "/pos".
#pragma once

#include <string>
#include <variant>

#include "core/datetime.hpp"
#include "core/uuid.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

// VoidTarget: the record chosen for voiding.
struct VoidExpense {
    core::Uuid id;
    bool operator==(const VoidExpense&) const = default;
};
struct VoidRefund {
    core::Uuid id;
    bool operator==(const VoidRefund&) const = default;
};
using VoidTarget = std::variant<VoidExpense, VoidRefund>;

// format_expense_date: "%d/%m/%Y %H:%M" of the instant's own fields, no zone conversion.
std::string format_expense_date(const core::DateTime& at);

toolkit::dom::Node ExpensesPage();
// ExpensesPageBody: the page over the provided `application::cash_movements::CashOutflows`.
toolkit::dom::Node ExpensesPageBody();

}  // namespace quillmark_ui::ui::pages
