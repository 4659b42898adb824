// shift_report_sections: the parts of the close-of-day report and of the close voucher,
// each a plain view of the values it is given (the page rebuilds them when those change).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "domain/expense.hpp"
#include "domain/invoice.hpp"
#include "domain/receipt.hpp"
#include "domain/voucher.hpp"
#include "toolkit/dom/node.hpp"
#include "ui/pages/shift_report_totals.hpp"

namespace quillmark_ui::ui::pages {

using domain::expense::PosExpense;
using domain::invoice::ShiftReturnSummary;
using domain::receipt::PosReceipt;
using domain::voucher::PosShiftCloseVoucher;
using ShiftLocal = application::shift_report::Shift;
using toolkit::dom::Node;

// ReportFigures: what the report area is built from.
struct ReportFigures {
    ShiftLocal shift;
    std::string company_name;  // "EMPRESA" when the shop is not known
    std::string cashier_name;  // "—" without a session
    LocalReport local;
    std::optional<ShiftReportRemote> remote;
    std::vector<PosExpense> expenses;
    std::vector<PosReceipt> receipts;
    std::vector<ShiftReturnSummary> returns;
    Decimal expenses_total;
    Decimal receipts_total;
    Decimal returns_total;
    core::DateTime generated_at;
};

// expenses_total_of / returns_total_of: the server's figure when it is above 0, else the
// sum of the listed amounts; receipts_total_of is always the local sum.
Decimal expenses_total_of(const std::optional<ShiftReportRemote>& remote,
                          const std::vector<PosExpense>& list);
Decimal returns_total_of(const std::optional<ShiftReportRemote>& remote,
                         const std::vector<ShiftReturnSummary>& list);
Decimal receipts_total_of(const std::vector<PosReceipt>& list);

Node ReportHeader(const ReportFigures& f);
Node SectionTitle(std::string text);
Node CashRows(const ReportFigures& f);
Node ExpensesRows(const std::vector<PosExpense>& expenses, const Decimal& total);
Node ReceiptsRows(const std::vector<PosReceipt>& receipts, const Decimal& total);
Node ReturnsRows(const std::vector<ShiftReturnSummary>& returns, const Decimal& total);
Node SummaryRows(const ReportFigures& f);
Node PaymentBreakdownTable(const std::vector<PaymentBreakdownItem>& lines);
// ReportSections: every section of the report area, in order.
Node ReportSections(const ReportFigures& f);

// CloseVoucherDetails: the voucher's number, register, cashier, status and figures.
Node CloseVoucherDetails(const PosShiftCloseVoucher& v);

}  // namespace quillmark_ui::ui::pages
