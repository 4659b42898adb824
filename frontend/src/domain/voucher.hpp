// voucher: closing a shift with a count of the drawer: the close request and the voucher
// the server answers with. The figures are the server's; nothing here recomputes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <tl/expected.hpp>

#include "core/record.hpp"
#include "domain/invoice.hpp"

namespace quillmark_ui::domain::voucher {

using core::DateTime;
using core::Decimal;
using core::Uuid;

// PosShiftCloseVoucher: a shift-close voucher. `square_status` is "balanced", "shortage"
// or "overage" as the server says; any other text is kept as it came. In the array form
// only `isForcedClose` and `paymentBreakdown` may be left out at the end.
struct PosShiftCloseVoucher {
    Uuid voucher_id;
    Uuid tenant_id;
    Uuid pos_shift_id;
    std::string voucher_number;
    Decimal initial_cash;
    Decimal cash_sales;
    Decimal card_sales;
    Decimal transfer_sales;
    Decimal other_sales;
    Decimal total_sales;
    Decimal expenses_total;
    Decimal expected_cash;
    Decimal actual_cash;
    Decimal discrepancy;
    std::string square_status;
    Uuid closed_by_user_id;
    std::optional<std::string> closed_by_name;
    DateTime closed_at;
    std::optional<std::string> notes;
    bool is_forced_close = false;
    std::optional<std::string> register_name;
    std::optional<std::string> cashier_name;
    std::optional<DateTime> shift_opened_at;
    std::vector<invoice::PaymentBreakdownItem> payment_breakdown;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosShiftCloseVoucher;
        return std::tuple{required("voucherId", &R::voucher_id),
                          required("tenantId", &R::tenant_id),
                          required("posShiftId", &R::pos_shift_id),
                          required("voucherNumber", &R::voucher_number),
                          required("initialCash", &R::initial_cash),
                          required("cashSales", &R::cash_sales),
                          required("cardSales", &R::card_sales),
                          required("transferSales", &R::transfer_sales),
                          required("otherSales", &R::other_sales),
                          required("totalSales", &R::total_sales),
                          required("expensesTotal", &R::expenses_total),
                          required("expectedCash", &R::expected_cash),
                          required("actualCash", &R::actual_cash),
                          required("discrepancy", &R::discrepancy),
                          required("squareStatus", &R::square_status),
                          required("closedByUserId", &R::closed_by_user_id),
                          optional("closedByName", &R::closed_by_name).omit_none().array_required(),
                          required("closedAt", &R::closed_at),
                          optional("notes", &R::notes).omit_none().array_required(),
                          defaulted("isForcedClose", &R::is_forced_close),
                          optional("registerName", &R::register_name).omit_none().array_required(),
                          optional("cashierName", &R::cashier_name).omit_none().array_required(),
                          optional("shiftOpenedAt", &R::shift_opened_at).omit_none().array_required(),
                          defaulted("paymentBreakdown", &R::payment_breakdown)};
    }
    static core::record::ReadResult<PosShiftCloseVoucher> from_json(std::string_view text);
    std::string to_json() const;
};

// CloseShiftWithVoucherRequest: the body that closes a shift; `notes` left out when none.
struct CloseShiftWithVoucherRequest {
    Uuid shift_id;
    Decimal actual_cash;
    std::optional<std::string> notes;
    bool create_journal_entry = false;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CloseShiftWithVoucherRequest;
        return std::tuple{required("shiftId", &R::shift_id), required("actualCash", &R::actual_cash),
                          optional("notes", &R::notes).omit_none(),
                          required("createJournalEntry", &R::create_journal_entry)};
    }
    static core::record::ReadResult<CloseShiftWithVoucherRequest> from_json(std::string_view text);
    std::string to_json() const;
};

}  // namespace quillmark_ui::domain::voucher
