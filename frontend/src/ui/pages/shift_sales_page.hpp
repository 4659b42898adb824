// shift_sales_page: the page of "/shift/sales", behind the shift guard: the open shift's
// invoices as the server holds them with their totals by payment method and a reprint of
// each, the shift's sales still in the local upload queue (with a retry), and on request
// the server's summary of the day.
#pragma once

#include <string>

#include "domain/invoice.hpp"
#include "toolkit/dom/node.hpp"
#include "toolkit/fn.hpp"
#include "ui/pages/shift_sales_totals.hpp"

namespace quillmark_ui::ui::pages {

// Stat: a small tile with a label and a value text read reactively.
toolkit::dom::Node Stat(std::string label, toolkit::Fn<std::string()> value);
toolkit::dom::Node DailyPanel(domain::invoice::DailySummary data);

// ShiftSalesPage: the page over the provided application::shift_invoices::ShiftInvoices.
toolkit::dom::Node ShiftSalesPage();

}  // namespace quillmark_ui::ui::pages
