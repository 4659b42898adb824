// invoice_print_service: the receipt snapshots of documents the server already issued:
// the reprint of an invoice, the receipt of a fulfilled order and the voucher of a
// published order. Invoice lines and payments are mapped onto cart lines and drafts so
// that the one receipt layout prints them as a sale of the day would.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "application/app_env.hpp"
#include "application/order_service.hpp"
#include "core/decimal.hpp"
#include "core/error.hpp"
#include "core/uuid.hpp"
#include "domain/auth.hpp"
#include "domain/cart.hpp"
#include "domain/invoice.hpp"
#include "domain/invoice_snapshot.hpp"
#include "domain/payment.hpp"
#include "infrastructure/task.hpp"
#include "toolkit/reactive/signal.hpp"

namespace quillmark_ui::application::invoice_print_service {

using app_env::AppEnv;
using core::Decimal;
using core::Result;
using core::Uuid;
using domain::cart::CartLine;
using domain::cart::CartTotals;
using domain::invoice::InvoiceLineDetail;
using domain::invoice::InvoicePaymentLine;
using domain::invoice_snapshot::InvoiceSnapshot;
using domain::payment::PaymentDraft;
using infrastructure::Task;

// show_receipt_for_invoice: reprints an invoice (unreadable payments count as none; the
// payment method text then stands for one payment of the whole total). A failing line
// fetch is answered and nothing is shown.
Task<Result<void>> show_receipt_for_invoice(AppEnv env, Uuid invoice_id, Uuid shift_id,
                                            std::string customer_name, std::string invoice_number,
                                            Decimal total, std::string payment_method_text);
Task<Result<InvoiceSnapshot>> build_snapshot_from_invoice(AppEnv env, Uuid invoice_id, Uuid shift_id,
                                                          std::string customer_name,
                                                          std::string invoice_number, Decimal total,
                                                          std::vector<PaymentDraft> drafts);
InvoiceSnapshot snapshot_from_order_fulfill(const Uuid& invoice_id, const Uuid& shift_id,
                                            const std::string& customer_name,
                                            const std::string& invoice_number, const Decimal& total,
                                            const std::vector<CartLine>& lines,
                                            const std::vector<PaymentDraft>& drafts,
                                            const std::optional<std::string>& seller_name);
InvoiceSnapshot snapshot_from_published_order(
    const toolkit::reactive::ReadSignal<std::optional<domain::auth::PosCashierIdentity>>& session,
    const Uuid& shift_id, const order_service::OrderOutcomeView& outcome, const std::string& customer_name,
    const std::vector<CartLine>& lines);

// line_detail_to_cart: an invoice line as a cart line that prints the same.
CartLine line_detail_to_cart(const InvoiceLineDetail& line);
// payment_line_to_draft: a payment booked to an account of group 13 (receivables) is a
// credit payment, whatever its method code says.
PaymentDraft payment_line_to_draft(const InvoicePaymentLine& line);
// totals_from_lines: the cart totals of the lines; with none, the fallback total as base
// and total with no VAT.
CartTotals totals_from_lines(const std::vector<CartLine>& lines, const Decimal& fallback_total);

}  // namespace quillmark_ui::application::invoice_print_service
