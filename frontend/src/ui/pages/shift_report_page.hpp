// shift_report_page: the close-of-day page of "/report", behind the shift guard. It reports
// the open shift from the sales stored here, corrected by the server's report when the
// server has sales, and closes the shift with a count of the drawer. Closing is refused
// while sales wait in the upload queue (of any shift).
// The report and the close voucher are separate print areas; each print button prints its
// own, the other one is left out of the printout.
#pragma once

#include "toolkit/dom/node.hpp"

namespace quillmark_ui::ui::pages {

inline constexpr const char* shift_report_print_area_id = "pos-shift-report-print-area";
inline constexpr const char* shift_close_voucher_print_area_id = "pos-shift-close-voucher-print";

// ShiftReportPageBody: the page over the provided application::shift_report::ShiftReport.
toolkit::dom::Node ShiftReportPageBody();
toolkit::dom::Node ShiftReportPage();

}  // namespace quillmark_ui::ui::pages
