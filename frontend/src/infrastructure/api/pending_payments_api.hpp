// pending_payments_api: a shift's invoices still owed and paying one of them. The list
// reads both the current answer form (an object with `invoices`) and the older bare array.
// A payment answer other than 2xx, 401 included, is the status-carrying error: the payment
// post is raw, so a 401 here does not mean bad credentials.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/record.hpp"
#include "infrastructure/api/http_client.hpp"
#include "infrastructure/api/request.hpp"

namespace quillmark_ui::infrastructure::api::pending_payments_api {

using core::DateTime;
using core::Decimal;
using core::Result;
using core::Uuid;

// Declares the wire records and calls for a shift's pending invoices and for paying one. Each wire
// struct has a fields() table that ties JSON keys to members, and core::record uses it to read or
// write the JSON. Answers arrive as PendingInvoicesListWire or a bare array of rows and leave as
// PendingInvoicesFetch, which has no table because it never travels. A payment goes out as
// ApplyPaymentWire and comes back as ApplyPaymentResult.
inline constexpr std::string_view missing_base_text = "Configura la URL del BFF.";
// Counted in bytes, not characters, so a name with accented letters may keep fewer than 20
// characters.
inline constexpr std::size_t max_method_bytes = 20;

// One invoice as the server sends it. The three amounts are taken as received; nothing here checks
// that total less paid equals pending.
struct PendingInvoiceRow {
    Uuid sales_invoice_id;
    std::string invoice_number;
    std::string customer_name;
    Decimal total_amount;
    Decimal amount_paid;
    Decimal amount_pending;
    std::string status;
    DateTime invoice_date;
    std::optional<std::string> seller_name;
    std::optional<Uuid> pos_register_id;

    // The strings are the server's JSON keys and must match its spelling; renaming a member is
    // harmless as long as its pointer here follows.
    static constexpr auto fields() {
        using namespace core::record;
        using R = PendingInvoiceRow;
        return std::tuple{required("salesInvoiceId", &R::sales_invoice_id),
                          required("invoiceNumber", &R::invoice_number),
                          required("customerName", &R::customer_name),
                          required("totalAmount", &R::total_amount),
                          required("amountPaid", &R::amount_paid),
                          required("amountPending", &R::amount_pending),
                          required("status", &R::status),
                          required("invoiceDate", &R::invoice_date),
                          optional("sellerName", &R::seller_name),
                          optional("posRegisterId", &R::pos_register_id)};
    }
};

// The object form of the list answer. It is unpacked by read_pending and not handed to callers.
struct PendingInvoicesListWire {
    std::vector<PendingInvoiceRow> invoices;
    std::optional<std::string> warning;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PendingInvoicesListWire;
        // The list is defaulted, not required, so an object without "invoices" still reads, as an
        // empty list.
        return std::tuple{defaulted("invoices", &R::invoices), optional("warning", &R::warning)};
    }
};

// PendingInvoicesFetch: the rows in the server's order and a warning worth showing.
struct PendingInvoicesFetch {
    std::vector<PendingInvoiceRow> rows;
    // Empty when the server sent no warning, sent a blank one, or answered with the bare array.
    std::optional<std::string> warning;
};

// One line of a payment. payment_request fills it by position, so a reordering of members must be
// matched there.
struct PaymentLineWire {
    std::string method;
    Decimal amount;
    Uuid pos_payment_method_id;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PaymentLineWire;
        return std::tuple{required("method", &R::method), required("amount", &R::amount),
                          required("posPaymentMethodId", &R::pos_payment_method_id)};
    }
};

struct ApplyPaymentWire {
    std::optional<Uuid> register_id;  // written as null when none
    // The format allows several lines, but payment_request writes exactly one.
    std::vector<PaymentLineWire> payments;

    static constexpr auto fields() {
        using namespace core::record;
        using R = ApplyPaymentWire;
        return std::tuple{optional("registerId", &R::register_id), required("payments", &R::payments)};
    }
};

// The invoice's state after the payment, as reported by the server; the amounts are not computed
// on this side.
struct ApplyPaymentResult {
    Uuid sales_invoice_id;
    std::string status;
    Decimal amount_paid;
    Decimal amount_pending;

    static constexpr auto fields() {
        using namespace core::record;
        using R = ApplyPaymentResult;
        return std::tuple{required("salesInvoiceId", &R::sales_invoice_id), required("status", &R::status),
                          required("amountPaid", &R::amount_paid),
                          required("amountPending", &R::amount_pending)};
    }
};

Result<std::string> pending_url(std::string_view base_url, const Uuid& shift_id);
Result<PendingInvoicesFetch> read_pending(const Result<std::string>& answer);

// payment_request: the method name cut to 20 bytes on a character boundary.
Result<JsonRequest> payment_request(std::string_view base_url, const Uuid& invoice_id,
                                    const std::optional<Uuid>& register_id, const Uuid& payment_method_id,
                                    std::string_view method_name, const Decimal& amount);
// Takes the whole response instead of the body text, because the status decides whether the body
// is a result or an error.
Result<ApplyPaymentResult> read_payment_answer(const Result<http_client::HttpResponse>& answer);

Task<Result<PendingInvoicesFetch>> fetch_pending_for_shift(http_client::ApiEnv env, Uuid shift_id);
// The arguments are taken by value because this is a coroutine: copies live in its frame, whereas
// references could dangle once the caller moves on.
Task<Result<ApplyPaymentResult>> apply_payment(http_client::ApiEnv env, Uuid invoice_id,
                                               std::optional<Uuid> register_id, Uuid payment_method_id,
                                               std::string method_name, Decimal amount);

}  // namespace quillmark_ui::infrastructure::api::pending_payments_api
