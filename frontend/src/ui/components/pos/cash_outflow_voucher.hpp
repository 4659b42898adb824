// cash_outflow_voucher: the printable voucher of one cash-out, an expense or a refund of
// customer credit, laid out for the 80 mm roll inside "pos-cash-outflow-print" (the only
// thing the print rules show).
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/datetime.hpp"
#include "domain/credit_refund.hpp"
#include "domain/expense.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"

namespace quillmark_ui::ui::components::pos::cash_outflow_voucher {

// ExpenseVoucher: an expense and the party name to print (the page gives its supplier).
struct ExpenseVoucher {
    domain::expense::PosExpense expense;
    std::optional<std::string> party_name;
};
struct RefundVoucher {
    domain::credit_refund::CustomerCreditRefund refund;
};
using CashOutflowVoucher = std::variant<ExpenseVoucher, RefundVoucher>;

// format_voucher_date: "%d/%m/%Y %H:%M" of the instant's own fields, no zone conversion.
std::string format_voucher_date(const core::DateTime& at);

struct CashOutflowVoucherModalProps {
    toolkit::Fn<std::optional<CashOutflowVoucher>()> voucher;  // shown while set
    toolkit::Fn<void()> on_close;
};

toolkit::dom::Node CashOutflowVoucherModal(CashOutflowVoucherModalProps props);

}  // namespace quillmark_ui::ui::components::pos::cash_outflow_voucher
