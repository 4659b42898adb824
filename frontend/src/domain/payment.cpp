/*
 * Sorts payments into kinds and turns them into drafts that can be read, written and asked for
 * change. Kinds come from API spellings or, more loosely, from a register's payment code. Drafts
 * start in make, which sets the id, kind and amount; from_legacy builds on it and adds what the
 * older record held. Change is worked out from the draft's own fields at each call and is not
 * stored in it.
 */
#include "domain/payment.hpp"

#include <initializer_list>

#include "core/text.hpp"

namespace quillmark_ui::domain::payment {

namespace record = core::record;

std::string_view PaymentMethodKind::as_api() const {
    return record::enum_text(*this);
}

std::string_view PaymentMethodKind::label_es() const {
    switch (value_) {
        case Cash:
            return "Efectivo";
        case Card:
            return "Tarjeta";
        case OnlineTransfer:
            return "Transferencia";
        // Two kinds share this label, so it does not round-trip: from_api reads "Saldo a favor" as
        // CreditMemo, even when the label came from CustomerAdvance.
        case CreditMemo:
        case CustomerAdvance:
            return "Saldo a favor";
        case Other:
            break;
    }
    return "Otro";
}

PaymentMethodKind PaymentMethodKind::from_api(std::string_view text) {
    // Matching is exact, so each accepted casing needs its own row: "cash" gives Cash, but "CASH"
    // falls through to Other.
    static constexpr std::pair<std::string_view, Value> spellings[] = {
        {"Cash", Cash},
        {"cash", Cash},
        {"Efectivo", Cash},
        {"Card", Card},
        {"card", Card},
        {"Tarjeta", Card},
        {"OnlineTransfer", OnlineTransfer},
        {"Transfer", OnlineTransfer},
        {"Transferencia", OnlineTransfer},
        {"CreditMemo", CreditMemo},
        {"SaldoAFavor", CreditMemo},
        {"Saldo a favor", CreditMemo},
        {"CustomerAdvance", CustomerAdvance},
        {"Anticipo", CustomerAdvance},
    };
    for (const auto& [spelling, kind] : spellings)
        if (spelling == text) return kind;
    return Other;
}

PaymentMethodKind infer_kind_from_pos_code(const std::optional<std::string>& code) {
    if (!code) return PaymentMethodKind::Other;
    std::string c(core::text::trim(*code));
    // Only ASCII a to z are raised, so the markers below must be upper case; bytes of accented
    // letters stay as they are.
    for (char& ch : c)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    auto has_any = [&](std::initializer_list<std::string_view> markers) {
        for (auto m : markers)
            if (c.find(m) != std::string::npos) return true;
        return false;
    };
    // The order decides: a cash marker wins over a card one, a card one over a transfer one.
    if (has_any({"EFE"}) || c == "CASH") return PaymentMethodKind::Cash;
    if (has_any({"TCRED", "TDEB", "CARD", "TARJ"})) return PaymentMethodKind::Card;
    if (has_any({"TRANS", "PSE", "NEQUI", "DAVIPLATA", "BANCOLOMBIA"}))
        return PaymentMethodKind::OnlineTransfer;
    return PaymentMethodKind::Other;
}

core::record::ReadResult<PaymentDetails> PaymentDetails::from_json(std::string_view text) {
    return record::from_json<PaymentDetails>(text);
}

core::record::ReadResult<PaymentDraft> PaymentDraft::from_json(std::string_view text) {
    return record::from_json<PaymentDraft>(text);
}
std::string PaymentDraft::to_json() const {
    return record::to_json(*this);
}

PaymentDraft PaymentDraft::make(PaymentMethodKind kind, Decimal amount,
                                const core::uuid::RandomSource& random) {
    PaymentDraft d;
    d.id = Uuid::new_v4(random());
    d.method_kind = kind;
    d.amount = amount;
    return d;
}

PaymentDraft PaymentDraft::from_legacy(const PaymentDetails& details, Decimal amount,
                                       const core::uuid::RandomSource& random) {
    PaymentDraft d = make(details.method, amount, random);
    d.method_label = std::string(details.method.label_es());
    // details.change is left unread; with a Cash record, received 100 and amount 80, change_amount
    // gives 20 whatever the old record said.
    d.received_amount = details.received;
    d.reference = details.reference;
    return d;
}

std::optional<Decimal> PaymentDraft::change_amount() const {
    if (method_kind != PaymentMethodKind::Cash || !received_amount) return std::nullopt;
    auto diff = *received_amount - amount;
    if (!diff) return std::nullopt;
    // Too little handed over gives zero rather than none: received 50 against amount 80 is -30, so
    // the change is 0.
    if (diff->is_negative()) return Decimal(0);
    // Never more than was handed over, whatever a stored draft says its amount is.
    return *diff > *received_amount ? *received_amount : *diff;
}

}  // namespace quillmark_ui::domain::payment
