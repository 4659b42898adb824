// returns_page: the page of "/returns", behind the shift guard. The cashier picks an
// invoice of the shift (or finds one by number, from any register), chooses the units of
// each line to take back and confirms; the server registers the return and a credit memo,
// the voucher opens, and the shift's returns are listed for reprint. It reaches the program
// through the provided returns service (application/returns.hpp).
// Invariant: the lines shown, and the lines a return sends, are always those of the invoice
// selected now: an answer for an earlier selection is dropped.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

toolkit::dom::Node ReturnsPage();

}  // namespace quillmark_ui::ui::pages
