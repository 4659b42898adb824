/*
 * Converts the receipt records to and from JSON and turns a payment label into a payment method
 * id. The JSON pairs hand over to core::record, which works from each struct's `fields()` table,
 * so a key or its optionality changes there and not here. The lookups keep no state and depend on
 * list order: the first hit wins, and the account is tried only after the label has found nothing.
 */
#include "domain/receipt.hpp"

#include "core/ascii.hpp"
#include "core/text.hpp"

namespace quillmark_ui::domain::receipt {

namespace record = core::record;

namespace {

using core::text::trim;

}  // namespace

core::record::ReadResult<CashReceiptInvoiceApplication> CashReceiptInvoiceApplication::from_json(
    std::string_view text) {
    return record::from_json<CashReceiptInvoiceApplication>(text);
}
std::string CashReceiptInvoiceApplication::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<PosReceipt> PosReceipt::from_json(std::string_view text) {
    return record::from_json<PosReceipt>(text);
}
std::string PosReceipt::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<PendingInvoiceSummary> PendingInvoiceSummary::from_json(std::string_view text) {
    return record::from_json<PendingInvoiceSummary>(text);
}
std::string PendingInvoiceSummary::to_json() const {
    return record::to_json(*this);
}

core::record::ReadResult<CreatePosReceiptRequest> CreatePosReceiptRequest::from_json(std::string_view text) {
    return record::from_json<CreatePosReceiptRequest>(text);
}
std::string CreatePosReceiptRequest::to_json() const {
    return record::to_json(*this);
}

std::string_view informational_label_from_method_name(const std::optional<std::string>& name) {
    if (!name) return fallback_informational_label;
    std::string_view wanted = trim(*name);
    if (wanted.empty()) return fallback_informational_label;
    // Returns the table's own spelling, a view of static text that outlives `name`: " cheque "
    // gives "Cheque". Accented letters must agree in case, so "TARJETA DÉBITO" misses "Tarjeta
    // débito" and falls back.
    for (std::string_view label : INFORMATIONAL_LABELS)
        if (core::ascii::iequals(label, wanted)) return label;
    return fallback_informational_label;
}

std::optional<Uuid> match_pos_method_by_label(std::span<const auth::PosPaymentMethodConfig> methods,
                                              std::string_view label) {
    std::string_view wanted = trim(label);
    // Without this exit a blank label would match an enabled method whose name is the empty
    // string.
    if (wanted.empty()) return std::nullopt;
    for (const auto& method : methods) {
        // The name test must come before the dereference below.
        if (!method.is_enabled || !method.pos_payment_method_name) continue;
        if (core::ascii::iequals(*method.pos_payment_method_name, wanted))
            return method.pos_payment_method_id;
    }
    return std::nullopt;
}

std::optional<Uuid> resolve_pos_payment_method_id(std::span<const auth::PosPaymentMethodConfig> methods,
                                                  std::string_view label, const Uuid& account) {
    if (auto by_name = match_pos_method_by_label(methods, label)) return by_name;
    // A nil account means none is known; comparing it could pick a method that stores a nil
    // account id.
    if (account.is_nil()) return std::nullopt;
    for (const auto& method : methods)
        if (method.is_enabled && method.account_id && *method.account_id == account)
            return method.pos_payment_method_id;
    return std::nullopt;
}

}  // namespace quillmark_ui::domain::receipt
