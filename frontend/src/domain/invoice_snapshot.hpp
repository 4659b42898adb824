// invoice_snapshot: everything the receipt dialog shows and prints for one document (sale,
// reprint, order, return or cash-receipt voucher). Built in full by its producer and never
// changed; no JSON form. At most one of the four document flags is set.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/datetime.hpp"
#include "core/decimal.hpp"
#include "core/uuid.hpp"
#include "domain/cart.hpp"
#include "domain/payment.hpp"

namespace quillmark_ui::domain::invoice_snapshot {

using core::DateTime;
using core::Decimal;
using core::Uuid;

struct InvoiceSnapshot {
    Uuid document_id;
    DateTime created_at;
    std::vector<cart::CartLine> lines;
    cart::CartTotals totals;
    payment::PaymentMethodKind payment_kind{};
    std::vector<payment::PaymentDraft> payments;
    std::string customer_name;
    std::optional<Uuid> customer_id;
    Uuid shift_id;
    std::optional<std::string> document_number;
    std::optional<std::string> status;
    std::optional<std::string> seller_name;
    bool is_order = false;
    bool is_cash_receipt = false;
    std::optional<std::string> receipt_title;
    std::optional<std::string> journal_entry_number;
    std::optional<Decimal> received_amount;
    std::optional<Decimal> change_amount;
    std::optional<std::string> reference;
    bool is_queued = false;
    std::optional<std::string> notes;
    bool is_return = false;
    std::optional<std::string> return_number;
    std::optional<std::string> credit_memo_number;
    std::optional<std::string> returned_invoice_number;
    // Shown with the receipt, never printed: the sale is at the shop but not in this till.
    std::optional<std::string> store_warning;
};

// What the receipt derives from a snapshot.

// receipt_heading: "ORDEN", "Comprobante de devolución", the voucher title, "Factura de
// venta" or, without a number, "Documento de ingreso (pendiente de sincronizar)".
std::string receipt_heading(const InvoiceSnapshot& snapshot);
// receipt_number: the number printed after "No. "; the short code of the document id
// (first 8 hex digits, upper case) when there is none.
std::string receipt_number(const InvoiceSnapshot& snapshot);
// receipt_barcode_value: none for a queued sale and for an empty or blank value.
std::optional<std::string> receipt_barcode_value(const InvoiceSnapshot& snapshot);
// receipt_seller_name: the snapshot's seller, else the signed-in cashier's name, else "—".
std::string receipt_seller_name(const InvoiceSnapshot& snapshot,
                                const std::optional<std::string>& cashier_name);

}  // namespace quillmark_ui::domain::invoice_snapshot
