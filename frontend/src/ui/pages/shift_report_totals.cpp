/*
 * Works out the amounts of a shift by payment class, from stored sales or from a server report.
 * from_sales classifies each sale, parses its total and feeds both to ClassTotals::add, while
 * totals_from_breakdown does the same with the server's lines. resolve_payment_totals then picks
 * one source as a whole and never mixes the two. Nothing is kept between calls, so each result
 * depends on the arguments alone.
 */
#include "ui/pages/shift_report_totals.hpp"

#include <tuple>

#include "common/json/json.hpp"
#include "core/record.hpp"
#include "core/text.hpp"

namespace quillmark_ui::ui::pages {

using domain::payment::PaymentMethodKind;
using infrastructure::storage::sale_store::OfflineSaleStatus;

namespace {

// The total stays a raw JSON value because it may be written as a number or as a text; parse_total
// checks which one it got.
struct TotalsWire {
    std::optional<common::json::Value> total;
    static constexpr auto fields() { return std::tuple{core::record::optional("total", &TotalsWire::total)}; }
};

// Amounts beyond the decimal type cannot come from a till; such an addition keeps the sum.
void add_to(Decimal& sum, const Decimal& amount) {
    auto r = sum + amount;
    if (r) sum = *r;
}

}  // namespace

void ClassTotals::add(PaymentClass c, const Decimal& amount) {
    switch (c) {
        case PaymentClass::Cash:
            add_to(cash, amount);
            break;
        case PaymentClass::Card:
            add_to(card, amount);
            break;
        case PaymentClass::Transfer:
            add_to(transfer, amount);
            break;
        case PaymentClass::Other:
            add_to(other, amount);
            break;
    }
}

PaymentClass classify_payment(std::string_view method) {
    switch (infrastructure::storage::sale_store::classify_sale_payment(method)) {
        case PaymentMethodKind::Cash:
            return PaymentClass::Cash;
        case PaymentMethodKind::Card:
            return PaymentClass::Card;
        case PaymentMethodKind::OnlineTransfer:
            return PaymentClass::Transfer;
        // Every other kind of payment lands in Other, so no amount is dropped for having an
        // unexpected method.
        default:
            return PaymentClass::Other;
    }
}

Decimal parse_total(std::string_view totals_json) {
    if (core::text::is_blank(totals_json)) return Decimal();
    auto totals = core::record::from_json<TotalsWire>(totals_json);
    if (!totals || !totals->total) return Decimal();
    const auto& total = *totals->total;
    // Only a number or a text is parsed: {"total":"12500.50"} and {"total":12500.50} both give
    // 12500.50, while true or an object gives 0.
    if (!total.is_number() && !total.is_string()) return Decimal();
    auto parsed = Decimal::parse(total.as_text());
    return parsed ? *parsed : Decimal();
}

LocalReport LocalReport::from_sales(const std::vector<OfflineSale>& sales) {
    LocalReport r;
    for (const auto& sale : sales) {
        ++r.sales;
        // The amount is added before the status is looked at, so failed and waiting sales count in
        // the totals too. A pending, a syncing and a synced sale give sales 3, not_uploaded 2 and
        // uploaded 1.
        r.totals.add(classify_payment(sale.payment_method), parse_total(sale.totals_json));
        switch (sale.status) {
            case OfflineSaleStatus::Pending:
            case OfflineSaleStatus::Syncing:
                ++r.not_uploaded;
                break;
            case OfflineSaleStatus::Synced:
                ++r.uploaded;
                break;
            case OfflineSaleStatus::Failed:
                ++r.failed;
                break;
        }
    }
    return r;
}

Decimal LocalReport::grand_total() const {
    Decimal sum;
    for (const auto* part : {&totals.cash, &totals.card, &totals.transfer, &totals.other}) add_to(sum, *part);
    return sum;
}

bool use_remote_totals(const std::optional<ShiftReportRemote>& remote) {
    // A report with no sales and a total of zero or less leaves the local figures in place; one
    // with a count of 0 but a positive total still wins.
    return remote && (remote->sales_count > 0 || remote->grand_total.is_positive());
}

ClassTotals totals_from_breakdown(const std::vector<PaymentBreakdownItem>& lines) {
    ClassTotals t;
    for (const auto& line : lines) t.add(classify_payment(line.payment_method_name), line.amount);
    return t;
}

ClassTotals resolve_payment_totals(const LocalReport& local, const std::optional<ShiftReportRemote>& remote) {
    // This test also guards the dereferences below, since it is false when there is no report.
    if (!use_remote_totals(remote)) return local.totals;
    // A breakdown with even one line replaces the four ready-made totals; they are read only when
    // it is empty.
    if (!remote->payment_breakdown.empty()) return totals_from_breakdown(remote->payment_breakdown);
    // Filled by position, in the field order of ClassTotals: cash, card, transfer, other.
    return {remote->cash_total, remote->card_total, remote->online_transfer_total, remote->other_total};
}

std::string payment_method_label(const PaymentBreakdownItem& line) {
    return line.payment_method_name;
}

}  // namespace quillmark_ui::ui::pages
