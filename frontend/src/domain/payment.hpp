// payment: the payment lines of a sale (drafts), the six kinds of payment and the older
// single-payment record kept only so stored sales still read. Invariant: only a Cash
// draft ever gives change.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <tl/expected.hpp>

#include "core/record.hpp"

namespace quillmark_ui::domain::payment {

using core::Decimal;
using core::Uuid;

// PaymentMethodKind: an enumeration that also carries its texts; compares and switches
// like the plain enum it wraps.
class PaymentMethodKind {
public:
    enum Value : std::uint8_t { Cash, Card, OnlineTransfer, CreditMemo, CustomerAdvance, Other };

    constexpr PaymentMethodKind() = default;
    constexpr PaymentMethodKind(Value v) : value_(v) {}  // NOLINT: implicit by design
    constexpr operator Value() const { return value_; }  // NOLINT: implicit by design

    // as_api: the wire text, also the JSON form.
    std::string_view as_api() const;
    // label_es: the label shown to people; both kinds of customer credit read "Saldo a favor".
    std::string_view label_es() const;
    // from_api: exact, case-sensitive match of the known spellings; anything else is Other.
    static PaymentMethodKind from_api(std::string_view text);

private:
    Value value_ = Cash;
};

}  // namespace quillmark_ui::domain::payment

template <>
struct quillmark_ui::core::record::EnumNames<quillmark_ui::domain::payment::PaymentMethodKind> {
    using K = quillmark_ui::domain::payment::PaymentMethodKind;
    static constexpr std::array<std::pair<K, std::string_view>, 6> values{{
        {K::Cash, "Cash"},
        {K::Card, "Card"},
        {K::OnlineTransfer, "OnlineTransfer"},
        {K::CreditMemo, "CreditMemo"},
        {K::CustomerAdvance, "CustomerAdvance"},
        {K::Other, "Other"},
    }};
};

namespace quillmark_ui::domain::payment {

// infer_kind_from_pos_code: the kind of a register payment method from its code; never a
// customer-credit kind.
PaymentMethodKind infer_kind_from_pos_code(const std::optional<std::string>& code);

// PaymentDetails: the older single-payment record; read only.
struct PaymentDetails {
    PaymentMethodKind method;
    std::optional<Decimal> received;
    std::optional<Decimal> change;
    std::optional<std::string> reference;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PaymentDetails;
        return std::tuple{required("method", &R::method), optional("received", &R::received).array_required(),
                          optional("change", &R::change).array_required(),
                          optional("reference", &R::reference).array_required()};
    }
    static core::record::ReadResult<PaymentDetails> from_json(std::string_view text);
};

struct PaymentDraft {
    Uuid id;
    std::optional<Uuid> pos_payment_method_id;
    PaymentMethodKind method_kind = PaymentMethodKind::Cash;
    std::optional<std::string> method_label;
    Decimal amount;
    std::optional<Decimal> received_amount;
    std::optional<std::string> reference;
    std::optional<Uuid> credit_memo_id;
    std::optional<Uuid> customer_advance_id;

    static constexpr auto fields() {
        using namespace core::record;
        using R = PaymentDraft;
        return std::tuple{required("id", &R::id),
                          optional("posPaymentMethodId", &R::pos_payment_method_id),
                          defaulted("methodKind", &R::method_kind),
                          optional("methodLabel", &R::method_label),
                          required("amount", &R::amount),
                          optional("receivedAmount", &R::received_amount),
                          optional("reference", &R::reference),
                          optional("creditMemoId", &R::credit_memo_id).omit_none(),
                          optional("customerAdvanceId", &R::customer_advance_id).omit_none()};
    }
    static core::record::ReadResult<PaymentDraft> from_json(std::string_view text);
    std::string to_json() const;

    // make: a draft with a fresh id and nothing else set (`new` is taken by the language).
    static PaymentDraft make(PaymentMethodKind kind, Decimal amount, const core::uuid::RandomSource& random);
    // from_legacy: the older record as one draft of `amount`; its change is recomputed,
    // never carried over.
    static PaymentDraft from_legacy(const PaymentDetails& details, Decimal amount,
                                    const core::uuid::RandomSource& random);
    // change_amount: received minus amount (never below 0 nor above received) for a Cash draft with a
    // received amount; none otherwise, and none when the difference does not fit the decimal type.
    std::optional<Decimal> change_amount() const;

    friend bool operator==(const PaymentDraft&, const PaymentDraft&) = default;
};

}  // namespace quillmark_ui::domain::payment
