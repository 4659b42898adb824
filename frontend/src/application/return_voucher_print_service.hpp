// return_voucher_print_service: the printed voucher of a return, just after it is made or
// reprinted from the shift's list. Returned lines carry net prices and the line's tax; the
// voucher prints VAT-inclusive unit prices, as a sale receipt does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "application/app_env.hpp"
#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/invoice.hpp"
#include "domain/invoice_snapshot.hpp"
#include "domain/return_order.hpp"

namespace quillmark_ui::application::return_voucher_print_service {

using app_env::AppEnv;
using core::DateTime;
using core::Decimal;
using core::Uuid;
using domain::cart::CartLine;

// ReturnVoucher: what a return voucher shows besides the session's seller.
struct ReturnVoucher {
    Uuid shift_id;
    Uuid return_id;
    std::string return_number;
    std::optional<std::string> credit_note_number;
    std::string returned_invoice_number;
    std::optional<Uuid> customer_id;
    std::string customer_name;
    Decimal total;
    Decimal vat;
    Decimal subtotal;
    std::vector<CartLine> lines;
    std::optional<DateTime> created_at;
};

// return_line_to_cart: a returned line at its VAT-inclusive unit price (2 places).
CartLine return_line_to_cart(const domain::return_order::PosReturnLineSubmit& line);
CartLine return_line_to_cart(const domain::invoice::ShiftReturnLine& line);

// return_voucher_snapshot: the snapshot set_return_snapshot shows; without a creation time
// the environment's clock stamps it.
domain::invoice_snapshot::InvoiceSnapshot return_voucher_snapshot(const AppEnv& env,
                                                                  const ReturnVoucher& voucher);

void show_return_voucher_print(const AppEnv& env, const domain::invoice::ShiftInvoiceSummary& invoice,
                               const std::vector<domain::return_order::PosReturnLineSubmit>& lines,
                               const domain::return_order::PosReturnResponse& answer, const Uuid& shift_id);
void show_return_voucher_from_summary(const AppEnv& env, const domain::invoice::ShiftReturnSummary& summary,
                                      const Uuid& shift_id);
void set_return_snapshot(const AppEnv& env, const ReturnVoucher& voucher);

}  // namespace quillmark_ui::application::return_voucher_print_service
