// sale_wire: line amounts, payments and the inline customer of a sale body.
#include "infrastructure/api/sale_wire.hpp"

#include "core/try.hpp"
#include "infrastructure/wire_time.hpp"

namespace quillmark_ui::infrastructure::api::sale_wire {

using core::DecimalResult;
using core::PosError;

namespace {

Result<Decimal> checked(DecimalResult r) {
    if (!r) return tl::unexpected(PosError::message(std::move(r).error().message));
    return *r;
}

}  // namespace

Result<CheckoutLineWire> build_line(const domain::cart::CartLine& line) {
    const auto& product = line.product;
    CheckoutLineWire wire;
    wire.product_variant_id = product.id;
    wire.description = product.name;
    wire.quantity = line.quantity;
    Decimal price = line.effective_unit_price();
    wire.unit_price_with_tax = price;
    wire.tax_rate = product.iva_percent;
    wire.discount_value = line.discount_value;
    wire.discount_type = std::string(line.discount_kind.as_api());

    Decimal gross = QM_TRY(checked(price * line.quantity));
    Decimal discount = QM_TRY(checked(line.discount_amount()));
    Decimal amount = QM_TRY(checked(gross - discount));
    if (amount.is_negative()) amount = Decimal();
    wire.discount_amount = discount.round_dp(2);
    std::optional<std::string> own_payer;
    if (line.gift_iva_payer) own_payer = std::string(line.gift_iva_payer->as_api_str());

    if (amount.is_zero()) {
        Decimal gift = QM_TRY(checked(line.gift_iva_amount())).round_dp(2);
        wire.sub_total = Decimal();
        wire.line_total = Decimal();
        if (gift.is_positive()) {
            wire.tax_amount = gift;
            wire.gift_iva_payer = "Company";
        } else {
            wire.tax_amount = Decimal();
            wire.gift_iva_payer = own_payer;
        }
        return wire;
    }
    Decimal divisor = QM_TRY(checked((Decimal(100) + product.iva_percent) / Decimal(100)));
    Decimal net = divisor.is_zero() ? amount : QM_TRY(checked(amount / divisor)).round_dp(2);
    wire.sub_total = net;
    wire.tax_amount = QM_TRY(checked(amount - net)).round_dp(2);
    wire.line_total = amount.round_dp(2);
    wire.gift_iva_payer = own_payer;
    return wire;
}

Result<std::vector<CheckoutLineWire>> build_lines(const std::vector<domain::cart::CartLine>& lines) {
    std::vector<CheckoutLineWire> out;
    out.reserve(lines.size());
    for (const auto& line : lines) out.push_back(QM_TRY(build_line(line)));
    return out;
}

CheckoutPaymentWire build_payment(const domain::payment::PaymentDraft& draft) {
    CheckoutPaymentWire wire;
    wire.pos_payment_method_id = draft.pos_payment_method_id;
    wire.method = std::string(draft.method_kind.as_api());
    wire.amount = draft.amount;
    wire.received_amount = draft.received_amount;
    wire.change_amount = draft.change_amount();
    if (draft.reference && !wire_time::is_blank(*draft.reference)) wire.reference = draft.reference;
    wire.credit_memo_id = draft.credit_memo_id;
    wire.customer_advance_id = draft.customer_advance_id;
    return wire;
}

}  // namespace quillmark_ui::infrastructure::api::sale_wire
