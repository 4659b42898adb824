// shift_report_totals: the figures of the close-of-day report. The local report is built
// from the sales stored on this terminal; the server's report, once it has sales, wins over
// it for the totals by payment class. Additions are exact and nothing is rounded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/shift_report.hpp"
#include "core/decimal.hpp"
#include "domain/invoice.hpp"

namespace quillmark_ui::ui::pages {

using core::Decimal;
using domain::invoice::PaymentBreakdownItem;
using OfflineSale = application::shift_report::Sale;
using ShiftReportRemote = application::shift_report::ServerReport;

enum class PaymentClass { Cash, Card, Transfer, Other };

// ClassTotals: one amount per payment class.
struct ClassTotals {
    Decimal cash;
    Decimal card;
    Decimal transfer;
    Decimal other;

    void add(PaymentClass c, const Decimal& amount);
    friend bool operator==(const ClassTotals&, const ClassTotals&) = default;
};

// LocalReport: the stored sales of one shift by payment class and by upload status.
struct LocalReport {
    ClassTotals totals;
    std::int64_t not_uploaded = 0;  // pending or syncing
    std::int64_t uploaded = 0;
    std::int64_t failed = 0;
    std::int64_t sales = 0;

    static LocalReport from_sales(const std::vector<OfflineSale>& sales);
    Decimal grand_total() const;
};

// classify_payment: by the trimmed, upper-cased method text (the outbox's own rule).
PaymentClass classify_payment(std::string_view method);

// parse_total: the `total` of a sale's totals JSON; anything unreadable is 0. A text is read
// exactly as written; a number by its literal, which is what its double holds for the short
// amounts a till writes.
Decimal parse_total(std::string_view totals_json);

// use_remote_totals: a server report that has seen sales.
bool use_remote_totals(const std::optional<ShiftReportRemote>& remote);

ClassTotals totals_from_breakdown(const std::vector<PaymentBreakdownItem>& lines);
ClassTotals resolve_payment_totals(const LocalReport& local, const std::optional<ShiftReportRemote>& remote);

// payment_method_label: the breakdown line's method name, unchanged.
std::string payment_method_label(const PaymentBreakdownItem& line);

}  // namespace quillmark_ui::ui::pages
