// shift_invoices_page: the page of "/shift/invoices", behind the shift guard: the open shift's
// invoices as the server holds them, filtered by number or customer as the cashier types, each
// with a reprint of its receipt (shown in the shell's receipt dialog).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/invoice.hpp"
#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

// filter_invoices: those whose lower-cased number or customer contains the lower-cased
// search, untrimmed; all of them for an empty search.
std::vector<domain::invoice::ShiftInvoiceSummary> filter_invoices(
    const std::vector<domain::invoice::ShiftInvoiceSummary>& invoices, std::string_view search);

// ShiftInvoicesPage: the page over the provided application::shift_invoices::ShiftInvoices.
toolkit::dom::Node ShiftInvoicesPage();

}  // namespace quillmark_ui::ui::pages
