// expense: cash paid out of the register during a shift: the expense voucher, the third
// parties it may be charged to, the register's expense accounts, and the bodies that create
// an expense and a supplier. A supplier is posted only once `validate` accepts it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <tl/expected.hpp>

#include "core/error.hpp"
#include "core/record.hpp"

namespace quillmark_ui::domain::expense {

using core::DateTime;
using core::Decimal;
using core::Uuid;

// PosExpense: an expense voucher as the server reports it; `status` 2 is voided.
struct PosExpense {
    // Required on reading, as are the tenant, the voucher date, the amount, the status and the
    // creation time.
    Uuid expense_voucher_id;
    Uuid tenant_id;
    DateTime voucher_date;
    // A Decimal, as in the request that creates the expense, so the figure does not pass through
    // binary floating point in these structs.
    Decimal amount;
    std::optional<std::string> description;
    std::optional<std::string> reference;
    // Code and name are separate optionals, here and in the other account pairs, so one may be
    // present without the other; test each before showing it.
    std::optional<std::string> expense_account_code;
    std::optional<std::string> expense_account_name;
    std::optional<std::string> payment_source_account_code;
    std::optional<std::string> payment_source_account_name;
    // Empty when the voucher names no payment method; the name below is a separate optional and
    // does not prove that the id is there.
    std::optional<Uuid> pos_payment_method_id;
    std::optional<std::string> pos_payment_method_name;
    std::optional<std::string> journal_entry_number;
    std::optional<Uuid> pos_shift_id;
    // The 0 matters for a voucher built in code, which then does not look voided; when reading,
    // the key is required.
    std::int32_t status = 0;
    // A second account pair, independent of expense_account_code and its name. Either pair can be
    // empty, so do not use one as proof of the other.
    std::optional<std::string> purchase_expense_account_code;
    std::optional<std::string> purchase_expense_account_name;
    // Required here, unlike the optional creation time of a credit refund, so it is not wrapped in
    // an optional.
    DateTime created_at;
    // The one defaulted key of the voucher. It is only a count; the attachments themselves are not
    // part of this record.
    std::int32_t attachment_count = 0;
    std::optional<std::string> voucher_number;
    // The link to the third party charged. Empty is valid, and the supplier's name and
    // identification below are separate values that may be set or empty on their own.
    std::optional<Uuid> business_partner_id;
    std::optional<std::string> supplier_name;
    std::optional<std::string> supplier_identification;

    // Serves both from_json and to_json, so a renamed key changes what is read and what is written
    // together. A new member needs an entry here or it takes part in neither.
    static constexpr auto fields() {
        using namespace core::record;
        using R = PosExpense;
        return std::tuple{required("expenseVoucherId", &R::expense_voucher_id),
                          required("tenantId", &R::tenant_id),
                          required("voucherDate", &R::voucher_date),
                          required("amount", &R::amount),
                          optional("description", &R::description),
                          optional("reference", &R::reference),
                          optional("expenseAccountCode", &R::expense_account_code),
                          optional("expenseAccountName", &R::expense_account_name),
                          optional("paymentSourceAccountCode", &R::payment_source_account_code),
                          optional("paymentSourceAccountName", &R::payment_source_account_name),
                          optional("posPaymentMethodId", &R::pos_payment_method_id),
                          optional("posPaymentMethodName", &R::pos_payment_method_name),
                          optional("journalEntryNumber", &R::journal_entry_number),
                          optional("posShiftId", &R::pos_shift_id),
                          required("status", &R::status),
                          optional("purchaseExpenseAccountCode", &R::purchase_expense_account_code),
                          optional("purchaseExpenseAccountName", &R::purchase_expense_account_name),
                          required("createdAt", &R::created_at),
                          defaulted("attachmentCount", &R::attachment_count),
                          optional("voucherNumber", &R::voucher_number),
                          optional("businessPartnerId", &R::business_partner_id),
                          optional("supplierName", &R::supplier_name),
                          optional("supplierIdentification", &R::supplier_identification)};
    }
    static core::record::ReadResult<PosExpense> from_json(std::string_view text);
    std::string to_json() const;
};

// PosSupplier: a third party; `partner_type` 0 customer, 1 supplier, 2 both, else neither.
struct PosSupplier {
    Uuid id;
    std::string name;
    // Free text, not a fixed set of codes, so compare it with care for case and spaces, as
    // CreatePosSupplierRequest::validate does.
    std::optional<std::string> identification_type;
    std::optional<std::string> identification;
    std::optional<std::string> phone;
    std::optional<std::string> email;
    std::optional<std::string> partner_code;
    // Starts at 0, which means customer, so a record built without setting it is labelled
    // "Cliente" and is_customer_side returns true. Set it to 1 for a pure supplier.
    std::int32_t partner_type = 0;

    // Only the id and the name are required. The partner type is defaulted rather than optional,
    // so the label and the customer test have a number to work on without a check for empty.
    static constexpr auto fields() {
        using namespace core::record;
        using R = PosSupplier;
        return std::tuple{required("id", &R::id),
                          required("name", &R::name),
                          optional("identificationType", &R::identification_type).array_required(),
                          optional("identification", &R::identification).array_required(),
                          optional("phone", &R::phone).array_required(),
                          optional("email", &R::email).array_required(),
                          optional("partnerCode", &R::partner_code).array_required(),
                          defaulted("partnerType", &R::partner_type)};
    }
    static core::record::ReadResult<PosSupplier> from_json(std::string_view text);
    std::string to_json() const;

    // partner_type_label: "Cliente", "Proveedor", "Cliente y proveedor" or "Tercero".
    std::string_view partner_type_label() const;
    // is_customer_side: a customer, or a customer and supplier.
    bool is_customer_side() const;
};

// PurchaseExpenseAccount: an expense account enabled for the register.
struct PurchaseExpenseAccount {
    Uuid purchase_expense_account_id;
    std::string code;
    std::string name;
    // Nothing here makes the flag unique, so code that looks for the default account must cope
    // with none or several marked.
    bool is_default = false;

    // The id, code and name are required, so an account can be listed without testing for missing
    // text; only the default flag may be left to its default.
    static constexpr auto fields() {
        using namespace core::record;
        using R = PurchaseExpenseAccount;
        return std::tuple{required("purchaseExpenseAccountId", &R::purchase_expense_account_id),
                          required("code", &R::code), required("name", &R::name),
                          defaulted("isDefault", &R::is_default)};
    }
    static core::record::ReadResult<PurchaseExpenseAccount> from_json(std::string_view text);
    std::string to_json() const;
};

// CreatePosExpenseRequest: the body that creates an expense. Payment method and warehouse
// are left out when none; the other optional values are written as null.
struct CreatePosExpenseRequest {
    // Chosen by the caller and required. The creation time found in PosExpense has no counterpart
    // in this body.
    DateTime voucher_date;
    // There is no validate on this type, so a range check on the amount belongs to the caller.
    Decimal amount;
    std::optional<std::string> description;
    std::optional<std::string> reference;
    std::optional<std::string> notes;
    // A plain, required Uuid, so it must be filled in even when purchase_expense_account_id is
    // also given; that one is a separate, optional account.
    Uuid expense_account_id;
    Uuid payment_source_account_id;
    std::optional<Uuid> pos_payment_method_id;
    // Written as null when empty, whereas an empty payment method, one member up, drops its key
    // altogether.
    std::optional<Uuid> pos_shift_id;
    std::optional<Uuid> business_partner_id;
    std::optional<Uuid> purchase_expense_account_id;
    std::optional<Uuid> warehouse_id;
    // The key is required, so false is written out too; a posted entry is asked for only when the
    // caller sets this to true.
    bool create_posted_journal_entry = false;

    // Of the 13 entries only the payment method and the warehouse carry omit_none. With none of
    // the optionals set the body has 11 keys: the 5 required ones and 6 that are null. Adding
    // omit_none to another entry would change the body from a null to a missing key.
    static constexpr auto fields() {
        using namespace core::record;
        using R = CreatePosExpenseRequest;
        return std::tuple{required("voucherDate", &R::voucher_date),
                          required("amount", &R::amount),
                          optional("description", &R::description),
                          optional("reference", &R::reference),
                          optional("notes", &R::notes),
                          required("expenseAccountId", &R::expense_account_id),
                          required("paymentSourceAccountId", &R::payment_source_account_id),
                          optional("posPaymentMethodId", &R::pos_payment_method_id).omit_none(),
                          optional("posShiftId", &R::pos_shift_id),
                          optional("businessPartnerId", &R::business_partner_id),
                          optional("purchaseExpenseAccountId", &R::purchase_expense_account_id),
                          optional("warehouseId", &R::warehouse_id).omit_none(),
                          required("createPostedJournalEntry", &R::create_posted_journal_entry)};
    }
    static core::record::ReadResult<CreatePosExpenseRequest> from_json(std::string_view text);
    std::string to_json() const;
};

// CreatePosSupplierRequest: the body that creates a supplier; keys without a value are left out.
struct CreatePosSupplierRequest {
    // validate rejects a name that is blank after trimming, but does not change the member, so
    // outer spaces are sent as typed.
    std::string name;
    // Decides whether a number is needed: no type, an empty type or one of the two exempt
    // spellings needs none.
    std::optional<std::string> identification_type;
    std::optional<std::string> identification;
    // Not examined by validate, which looks at the name, the type and the number only.
    std::optional<std::string> verification_digit;
    std::optional<std::string> phone;
    std::optional<std::string> email;
    std::optional<std::string> city;

    // Every optional entry carries omit_none, so a supplier with just a name is written as a body
    // with that single key. The body has no partner type, although PosSupplier does.
    static constexpr auto fields() {
        using namespace core::record;
        using R = CreatePosSupplierRequest;
        return std::tuple{required("name", &R::name),
                          optional("identificationType", &R::identification_type).omit_none(),
                          optional("identification", &R::identification).omit_none(),
                          optional("verificationDigit", &R::verification_digit).omit_none(),
                          optional("phone", &R::phone).omit_none(),
                          optional("email", &R::email).omit_none(),
                          optional("city", &R::city).omit_none()};
    }
    // Reading does not apply the rules of validate, so a body that reads without error may still
    // have a blank name.
    static core::record::ReadResult<CreatePosSupplierRequest> from_json(std::string_view text);
    std::string to_json() const;

    // validate: a name, and a document number when the document type asks for one.
    [[nodiscard]] core::TextResult<void> validate() const;
};

}  // namespace quillmark_ui::domain::expense
