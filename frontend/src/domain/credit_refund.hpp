// credit_refund: refunds of a customer's credit balance paid out of the register.
// The server's voucher and its lines are read; the creation body is written. A request
// never carries null: keys without a value are left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <tl/expected.hpp>

#include "core/record.hpp"

namespace quillmark_ui::domain::credit_refund {

using core::DateTime;
using core::Decimal;
using core::Uuid;

// CustomerCreditRefundLine: one advance or credit memo drawn on by a refund. A `kind` of
// "Advance" (any ASCII case) is an advance; anything else a credit memo.
struct CustomerCreditRefundLine {
    // Held as text rather than an enum, so an unfamiliar kind has somewhere to go; under the rule
    // above it counts as a credit memo.
    std::string kind;
    // Points to an advance or to a credit memo depending on kind; the id alone does not tell
    // which, so pass the two together.
    Uuid source_document_id;
    std::optional<std::string> source_document_number;
    std::optional<std::string> account_code;
    std::optional<std::string> account_name;
    // The share of the refund drawn from this one document, not the document's own total.
    Decimal amount;

    // Ties each JSON key to its member for both reading and writing, so a member without an entry
    // takes part in neither. No key of a line is marked required.
    static constexpr auto fields() {
        using namespace core::record;
        using R = CustomerCreditRefundLine;
        return std::tuple{defaulted("kind", &R::kind),
                          defaulted("sourceDocumentId", &R::source_document_id),
                          optional("sourceDocumentNumber", &R::source_document_number),
                          optional("accountCode", &R::account_code),
                          optional("accountName", &R::account_name),
                          defaulted("amount", &R::amount)};
    }
    static core::record::ReadResult<CustomerCreditRefundLine> from_json(std::string_view text);
    std::string to_json() const;
};

// CustomerCreditRefund: a refund voucher as the server reports it; `status` 2 is voided.
struct CustomerCreditRefund {
    Uuid customer_credit_refund_id;
    // Its key is defaulted, while the refund and customer ids on either side are required; do not
    // count on the tenant being sent.
    Uuid tenant_id;
    Uuid customer_id;
    std::optional<std::string> customer_name;
    std::optional<std::string> customer_identification;
    DateTime voucher_date;
    std::optional<std::string> voucher_number;
    // This amount, amount_paid and balance_after are three separate figures from the server.
    // Nothing here derives one from the others or checks that they add up.
    Decimal balance_before;
    Decimal amount_paid;
    Decimal balance_after;
    // A plain Uuid with a defaulted key, so there is no has_value to ask, unlike the payment
    // method id below.
    Uuid payment_source_account_id;
    std::optional<std::string> payment_source_account_code;
    std::optional<std::string> payment_source_account_name;
    // Empty is a valid state here and for the shift and journal entry ids. Test before
    // dereferencing: using * on an empty std::optional is undefined behaviour.
    std::optional<Uuid> pos_payment_method_id;
    std::optional<std::string> pos_payment_method_name;
    std::optional<Uuid> pos_shift_id;
    std::optional<Uuid> journal_entry_id;
    std::optional<std::string> journal_entry_number;
    std::optional<std::string> description;
    std::optional<std::string> notes;
    // Starts at 0 so that a voucher built in code has a definite status and does not look voided,
    // which is 2.
    std::int32_t status = 0;
    // Each line is a record with its own fields() table. The key is defaulted, so code that walks
    // the lines must cope with none, and their sum is not compared with amount_paid.
    std::vector<CustomerCreditRefundLine> lines;
    std::optional<DateTime> created_at;

    // Only the refund id, the customer id and the voucher date are required; every other entry is
    // optional or defaulted, so a voucher without names, numbers or amounts is not turned down for
    // that by this table.
    static constexpr auto fields() {
        using namespace core::record;
        using R = CustomerCreditRefund;
        return std::tuple{required("customerCreditRefundId", &R::customer_credit_refund_id),
                          defaulted("tenantId", &R::tenant_id),
                          required("customerId", &R::customer_id),
                          optional("customerName", &R::customer_name),
                          optional("customerIdentification", &R::customer_identification),
                          required("voucherDate", &R::voucher_date),
                          optional("voucherNumber", &R::voucher_number),
                          defaulted("balanceBefore", &R::balance_before),
                          defaulted("amountPaid", &R::amount_paid),
                          defaulted("balanceAfter", &R::balance_after),
                          defaulted("paymentSourceAccountId", &R::payment_source_account_id),
                          optional("paymentSourceAccountCode", &R::payment_source_account_code),
                          optional("paymentSourceAccountName", &R::payment_source_account_name),
                          optional("posPaymentMethodId", &R::pos_payment_method_id),
                          optional("posPaymentMethodName", &R::pos_payment_method_name),
                          optional("posShiftId", &R::pos_shift_id),
                          optional("journalEntryId", &R::journal_entry_id),
                          optional("journalEntryNumber", &R::journal_entry_number),
                          optional("description", &R::description),
                          optional("notes", &R::notes),
                          defaulted("status", &R::status),
                          defaulted("lines", &R::lines),
                          optional("createdAt", &R::created_at)};
    }
    static core::record::ReadResult<CustomerCreditRefund> from_json(std::string_view text);
    std::string to_json() const;
};

// CreateCustomerCreditRefundRequest: the body that creates a refund.
struct CreateCustomerCreditRefundRequest {
    Uuid customer_id;
    // The type has no validate, so whoever fills it in sees to it that the amount is above 0 and
    // within the customer's balance.
    Decimal amount;
    Uuid payment_source_account_id;
    std::optional<Uuid> pos_payment_method_id;
    std::optional<Uuid> pos_shift_id;
    // Sent with the request only; the voucher read back has no warehouse member.
    std::optional<Uuid> warehouse_id;
    // Set by the caller before writing, since its key is required and there is no optional state
    // to mark it as unset.
    DateTime voucher_date;
    // To leave the key out, reset the optional; one that holds an empty string still has a value.
    std::optional<std::string> notes;
    std::optional<std::string> description;

    // The four required keys are the customer, the amount, the paying account and the date. The
    // five optional entries each carry omit_none, which is what keeps null out of the body; a new
    // optional key needs it too.
    static constexpr auto fields() {
        using namespace core::record;
        using R = CreateCustomerCreditRefundRequest;
        return std::tuple{required("customerId", &R::customer_id),
                          required("amount", &R::amount),
                          required("paymentSourceAccountId", &R::payment_source_account_id),
                          optional("posPaymentMethodId", &R::pos_payment_method_id).omit_none(),
                          optional("posShiftId", &R::pos_shift_id).omit_none(),
                          optional("warehouseId", &R::warehouse_id).omit_none(),
                          required("voucherDate", &R::voucher_date),
                          optional("notes", &R::notes).omit_none(),
                          optional("description", &R::description).omit_none()};
    }
    static core::record::ReadResult<CreateCustomerCreditRefundRequest> from_json(std::string_view text);
    std::string to_json() const;
};

}  // namespace quillmark_ui::domain::credit_refund
