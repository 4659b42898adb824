// receipt: money a customer pays in at the register (on invoices or as an advance): the
// receipt voucher, the customer's pending invoices, the creation body, and the matching of
// the receipt dialog's payment label to the register's payment methods. A match by name
// always wins over a match by account.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <tl/expected.hpp>

#include "core/record.hpp"
#include "domain/auth.hpp"

namespace quillmark_ui::domain::receipt {

using core::DateTime;
using core::Decimal;
using core::Uuid;

// CashReceiptInvoiceApplication: one invoice a receipt paid.
struct CashReceiptInvoiceApplication {
    Uuid sales_invoice_id;
    std::string invoice_number;
    Decimal amount;
    DateTime application_date;
    Decimal amount_pending;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CashReceiptInvoiceApplication;
        return std::tuple{required("salesInvoiceId", &R::sales_invoice_id),
                          required("invoiceNumber", &R::invoice_number), required("amount", &R::amount),
                          required("applicationDate", &R::application_date),
                          defaulted("amountPending", &R::amount_pending)};
    }
    static core::record::ReadResult<CashReceiptInvoiceApplication> from_json(std::string_view text);
    std::string to_json() const;
};

// PosReceipt: a receipt voucher as the server reports it. A `receiptType` of "Anticipo"
// (any ASCII case) is a customer advance, anything else a payment on invoices; `status` 2
// is voided.
struct PosReceipt {
    Uuid customer_receipt_voucher_id;
    Uuid tenant_id;
    DateTime voucher_date;
    Decimal amount;
    std::optional<std::string> description;
    std::optional<std::string> reference;
    std::optional<Uuid> customer_id;
    std::optional<std::string> customer_name;
    std::optional<std::string> customer_identification;
    std::optional<Uuid> cash_account_id;
    std::optional<std::string> cash_account_code;
    std::optional<std::string> cash_account_name;
    std::optional<std::string> receivable_account_code;
    std::optional<std::string> receivable_account_name;
    std::optional<Uuid> pos_payment_method_id;
    std::optional<std::string> pos_payment_method_code;
    std::optional<std::string> pos_payment_method_name;
    std::optional<std::string> journal_entry_number;
    std::optional<Uuid> customer_advance_id;
    std::string receipt_type;
    std::vector<CashReceiptInvoiceApplication> applied_invoices;
    std::optional<Uuid> pos_shift_id;
    std::int32_t status = 0;
    DateTime created_at;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PosReceipt;
        return std::tuple{required("customerReceiptVoucherId", &R::customer_receipt_voucher_id),
                          required("tenantId", &R::tenant_id),
                          required("voucherDate", &R::voucher_date),
                          required("amount", &R::amount),
                          optional("description", &R::description),
                          optional("reference", &R::reference),
                          optional("customerId", &R::customer_id),
                          optional("customerName", &R::customer_name),
                          optional("customerIdentification", &R::customer_identification),
                          optional("cashAccountId", &R::cash_account_id),
                          optional("cashAccountCode", &R::cash_account_code),
                          optional("cashAccountName", &R::cash_account_name),
                          optional("receivableAccountCode", &R::receivable_account_code),
                          optional("receivableAccountName", &R::receivable_account_name),
                          optional("posPaymentMethodId", &R::pos_payment_method_id),
                          optional("posPaymentMethodCode", &R::pos_payment_method_code),
                          optional("posPaymentMethodName", &R::pos_payment_method_name),
                          optional("journalEntryNumber", &R::journal_entry_number),
                          optional("customerAdvanceId", &R::customer_advance_id),
                          defaulted("receiptType", &R::receipt_type),
                          defaulted("appliedInvoices", &R::applied_invoices),
                          optional("posShiftId", &R::pos_shift_id),
                          required("status", &R::status),
                          required("createdAt", &R::created_at)};
    }
    static core::record::ReadResult<PosReceipt> from_json(std::string_view text);
    std::string to_json() const;
};

// PendingInvoiceSummary: one unpaid invoice of a customer.
struct PendingInvoiceSummary {
    Uuid sales_invoice_id;
    std::string invoice_number;
    DateTime invoice_date;
    std::optional<DateTime> due_date;
    Decimal total_amount;
    Decimal amount_paid;
    Decimal amount_pending;
    std::int32_t status = 0;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PendingInvoiceSummary;
        return std::tuple{
            required("salesInvoiceId", &R::sales_invoice_id), required("invoiceNumber", &R::invoice_number),
            required("invoiceDate", &R::invoice_date),        optional("dueDate", &R::due_date),
            required("totalAmount", &R::total_amount),        required("amountPaid", &R::amount_paid),
            required("amountPending", &R::amount_pending),    defaulted("status", &R::status)};
    }
    static core::record::ReadResult<PendingInvoiceSummary> from_json(std::string_view text);
    std::string to_json() const;
};

// CreatePosReceiptRequest: the body that creates a receipt. Customer, payment method,
// warehouse and invoice are left out when none (no invoice: an advance); description,
// reference and shift are written as null.
struct CreatePosReceiptRequest {
    DateTime voucher_date;
    Decimal amount;
    std::optional<std::string> description;
    std::optional<std::string> reference;
    std::optional<Uuid> customer_id;
    Uuid cash_account_id;
    Uuid receivable_account_id;
    std::optional<Uuid> pos_payment_method_id;
    std::optional<Uuid> pos_shift_id;
    std::optional<Uuid> warehouse_id;
    std::optional<Uuid> sales_invoice_id;
    bool create_posted_journal_entry = false;

    static constexpr auto fields() {
        using namespace core::record;
        using R = CreatePosReceiptRequest;
        return std::tuple{required("voucherDate", &R::voucher_date),
                          required("amount", &R::amount),
                          optional("description", &R::description),
                          optional("reference", &R::reference),
                          optional("customerId", &R::customer_id).omit_none(),
                          required("cashAccountId", &R::cash_account_id),
                          required("receivableAccountId", &R::receivable_account_id),
                          optional("posPaymentMethodId", &R::pos_payment_method_id).omit_none(),
                          optional("posShiftId", &R::pos_shift_id),
                          optional("warehouseId", &R::warehouse_id).omit_none(),
                          optional("salesInvoiceId", &R::sales_invoice_id).omit_none(),
                          required("createPostedJournalEntry", &R::create_posted_journal_entry)};
    }
    static core::record::ReadResult<CreatePosReceiptRequest> from_json(std::string_view text);
    std::string to_json() const;
};

// INFORMATIONAL_LABELS: the receipt dialog's payment labels, in the order it offers them.
inline constexpr std::array<std::string_view, 7> INFORMATIONAL_LABELS{
    "Efectivo", "Transferencia", "Cheque", "Tarjeta débito", "Tarjeta crédito", "Consignación", "Otro"};
// fallback_informational_label: the label for a blank or unknown method name.
inline constexpr std::string_view fallback_informational_label = "Transferencia";

// informational_label_from_method_name: the label equal to the trimmed name (ASCII letters
// in any case, other characters exactly), else "Transferencia".
std::string_view informational_label_from_method_name(const std::optional<std::string>& name);

// match_pos_method_by_label: the first enabled method whose name equals the trimmed label
// (ASCII letters in any case; the method's name untrimmed); none for a blank label.
std::optional<Uuid> match_pos_method_by_label(std::span<const auth::PosPaymentMethodConfig> methods,
                                              std::string_view label);

// resolve_pos_payment_method_id: the match by label, else the first enabled method whose
// ledger account is `account` (never for the nil account).
std::optional<Uuid> resolve_pos_payment_method_id(std::span<const auth::PosPaymentMethodConfig> methods,
                                                  std::string_view label, const Uuid& account);

}  // namespace quillmark_ui::domain::receipt
