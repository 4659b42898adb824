// voucher_api: closing a shift with the drawer count, the close vouchers of a period and
// the sales of one past shift. The period bounds travel percent-encoded, byte by byte.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/record.hpp"
#include "domain/invoice.hpp"
#include "domain/voucher.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::voucher_api {

using core::DateTime;
using core::Decimal;
using core::Result;
using core::Uuid;
using domain::invoice::ShiftInvoiceSummary;
using domain::voucher::PosShiftCloseVoucher;

// Declares three server calls, each split into a builder for the URL or request, a reader for the
// answer and a task that joins them. Builders and readers take plain values and return a Result,
// so they can be run without a host or a connection. SaleRow is decoded by its own field table and
// then converted to ShiftInvoiceSummary, while vouchers are decoded straight into their domain
// type. The three builders share missing_base_text as their message for need_base.
inline constexpr std::string_view missing_base_text = "Configura la URL del BFF.";

// SaleRow: one sale of a past shift as the server lists it.
struct SaleRow {
    Uuid sale_id;
    DateTime client_created_at;
    std::string payment_method;
    Decimal total;
    std::string status;
    // May be empty; to_invoice_summary then reads it as "sale".
    std::string entry_type;
    std::optional<std::string> invoice_number;
    // None when the sale has no linked invoice; sale_id then serves as the invoice id in the
    // summary.
    std::optional<Uuid> related_sales_invoice_id;

    static constexpr auto fields() {
        using namespace core::record;
        using R = SaleRow;
        // The first five keys must be present for a row to decode; entryType falls back to a
        // default, and the last two may be missing.
        return std::tuple{required("saleId", &R::sale_id),
                          required("clientCreatedAt", &R::client_created_at),
                          required("paymentMethod", &R::payment_method),
                          required("total", &R::total),
                          required("status", &R::status),
                          defaulted("entryType", &R::entry_type),
                          optional("invoiceNumber", &R::invoice_number),
                          optional("relatedSalesInvoiceId", &R::related_sales_invoice_id)};
    }
};

// to_invoice_summary: a sale row in the form the shift pages list invoices.
ShiftInvoiceSummary to_invoice_summary(SaleRow row);

// The shift id and the counted cash go into the JSON body; the URL is the same for every shift.
Result<JsonRequest> close_request(std::string_view base_url, const Uuid& shift_id, const Decimal& actual_cash,
                                  const std::optional<std::string>& notes);
Result<PosShiftCloseVoucher> read_close_answer(const Result<std::string>& answer);

// Both bounds are written in UTC. With no register_id the query names only the period.
Result<std::string> vouchers_url(std::string_view base_url, const DateTime& from, const DateTime& to,
                                 const std::optional<Uuid>& register_id);
Result<std::vector<PosShiftCloseVoucher>> read_vouchers(const Result<std::string>& answer);

// Here the shift id is part of the path, between pos-shifts and invoices.
Result<std::string> shift_sales_url(std::string_view base_url, const Uuid& shift_id);
Result<std::vector<ShiftInvoiceSummary>> read_shift_sales(const Result<std::string>& answer);

Task<Result<PosShiftCloseVoucher>> close_shift_with_voucher(http_client::ApiEnv env, Uuid shift_id,
                                                            Decimal actual_cash,
                                                            std::optional<std::string> notes);
Task<Result<std::vector<PosShiftCloseVoucher>>> fetch_vouchers(http_client::ApiEnv env, DateTime from,
                                                               DateTime to, std::optional<Uuid> register_id);
Task<Result<std::vector<ShiftInvoiceSummary>>> fetch_shift_sales(http_client::ApiEnv env, Uuid shift_id);

}  // namespace quillmark_ui::infrastructure::api::voucher_api
