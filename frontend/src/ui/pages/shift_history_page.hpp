// shift_history_page: the page of "/shift/history", in the page shell without the shift
// guard: this register's close vouchers of the last 14 days, one of them in detail with the
// sales of its shift, and its reprint on roll paper (the voucher card is the print area).
// Invariant: the sales shown belong to the voucher selected now; an answer for an earlier
// selection is dropped.
#pragma once

#include <vector>

#include "domain/invoice.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

inline constexpr const char* shift_history_print_area_id = "pos-shift-close-history-print";

// HistoryPaymentBreakdown: nothing for no lines, else "Formas de pago" and one line per method.
toolkit::dom::Node HistoryPaymentBreakdown(const std::vector<domain::invoice::PaymentBreakdownItem>& items);

toolkit::dom::Node ShiftHistoryPage();

}  // namespace quillmark_ui::ui::pages
