// shift_report_api: the server's report of one shift and the returns made during it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/record.hpp"
#include "domain/invoice.hpp"
#include "infrastructure/api/http_client.hpp"

namespace quillmark_ui::infrastructure::api::shift_report_api {

using core::DateTime;
using core::Decimal;
using core::Result;
using core::Uuid;
using domain::invoice::PaymentBreakdownItem;
using domain::invoice::ShiftReturnSummary;

// Holds the server's report of one shift and declares the calls that fetch it and the list of
// returns made in the shift. fields() ties each member to its JSON key, and read_report decodes an
// answer into this record. Each fetch pairs an address builder with a reader, and neither fetch
// depends on the other. Return rows have the same type whether they come inside the report or from
// the separate list.
struct ShiftReportRemote {
    Uuid shift_id;
    Uuid tenant_id;
    Decimal initial_cash;
    // Either time may be absent from the answer, so test both before use.
    std::optional<DateTime> opened_at;
    std::optional<DateTime> closed_at;
    // A plain integer has no initial value of its own, so each count is set to 0 here.
    std::int64_t sales_count = 0;
    Decimal cash_total;
    Decimal card_total;
    Decimal online_transfer_total;
    Decimal other_total;
    Decimal grand_total;
    Decimal expenses_total;
    std::int64_t expenses_count = 0;
    std::int64_t voids_count = 0;
    Decimal voids_total;
    std::int64_t returns_count = 0;
    Decimal returns_total;
    // Defaulted in fields(), so an empty list can mean no returns or an answer that left the key
    // out; payment_breakdown behaves alike.
    std::vector<ShiftReturnSummary> returns;
    std::vector<PaymentBreakdownItem> payment_breakdown;

    static constexpr auto fields() {
        using namespace core::record;
        using R = ShiftReportRemote;
        // A missing required key fails the decoding, while a missing defaulted one leaves the
        // member as initialised: without "voidsCount" the report shows 0 voids, without
        // "salesCount" it is an error. A new member needs an entry here to be read.
        return std::tuple{required("shiftId", &R::shift_id),
                          required("tenantId", &R::tenant_id),
                          defaulted("initialCash", &R::initial_cash),
                          optional("openedAt", &R::opened_at),
                          optional("closedAt", &R::closed_at),
                          required("salesCount", &R::sales_count),
                          required("cashTotal", &R::cash_total),
                          required("cardTotal", &R::card_total),
                          required("onlineTransferTotal", &R::online_transfer_total),
                          required("otherTotal", &R::other_total),
                          required("grandTotal", &R::grand_total),
                          required("expensesTotal", &R::expenses_total),
                          required("expensesCount", &R::expenses_count),
                          defaulted("voidsCount", &R::voids_count),
                          defaulted("voidsTotal", &R::voids_total),
                          defaulted("returnsCount", &R::returns_count),
                          defaulted("returnsTotal", &R::returns_total),
                          defaulted("returns", &R::returns),
                          defaulted("paymentBreakdown", &R::payment_breakdown)};
    }
};

// The shift id goes into the query string here, but into the path in returns_url.
Result<std::string> report_url(std::string_view base_url, const Uuid& shift_id);
Result<ShiftReportRemote> read_report(const Result<std::string>& answer);
Result<std::string> returns_url(std::string_view base_url, const Uuid& shift_id);
Result<std::vector<ShiftReturnSummary>> read_returns(const Result<std::string>& answer);

Task<Result<ShiftReportRemote>> fetch_shift_report(http_client::ApiEnv env, Uuid shift_id);
Task<Result<std::vector<ShiftReturnSummary>>> fetch_shift_returns(http_client::ApiEnv env, Uuid shift_id);

}  // namespace quillmark_ui::infrastructure::api::shift_report_api
