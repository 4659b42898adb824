// sale_wire: line amounts, payments and the inline customer of a sale body.
#include "infrastructure/api/sale_wire.hpp"

#include "core/money.hpp"
#include "core/text.hpp"
#include "core/try.hpp"

namespace quillmark_ui::infrastructure::api::sale_wire {

using core::money::NonPositiveRate;

// Turns cart lines and payment drafts into the records a sale body carries. build_lines runs
// build_line on each cart line in order, and the first failure ends the list with its error.
// build_line starts from build_line_amounts and rewrites the amounts of a line that comes to zero.
// Payments go separately through build_payment, which returns a plain value rather than a Result.
Result<CheckoutLineWire> build_line_amounts(const domain::cart::CartLine& line) {
    const auto& product = line.product;
    CheckoutLineWire wire;
    wire.product_variant_id = product.id;
    wire.description = product.name;
    wire.quantity = line.quantity;
    wire.unit_price_with_tax = line.effective_unit_price();
    wire.tax_rate = product.iva_percent;
    wire.discount_value = line.discount_value;
    wire.discount_type = std::string(line.discount_kind.as_api());
    Decimal discount = QM_TRY(line.discount_amount());
    Decimal amount = QM_TRY(line.discounted_total());
    wire.discount_amount = discount.round_dp(2);
    // The split takes the total before it is rounded for line_total; a total of 119 at 19 percent
    // gives a net of 100 and a tax of 19.
    auto [net, tax] = QM_TRY(core::money::split_tax(amount, product.iva_percent, NonPositiveRate::Divided));
    wire.sub_total = net;
    wire.tax_amount = tax;
    wire.line_total = amount.round_dp(2);
    if (line.gift_iva_payer) wire.gift_iva_payer = std::string(line.gift_iva_payer->as_api_str());
    return wire;
}

Result<CheckoutLineWire> build_line(const domain::cart::CartLine& line) {
    CheckoutLineWire wire = QM_TRY(build_line_amounts(line));
    // The test is on the total before round_dp, so a total of 0.004 would keep its ordinary
    // amounts even though its line_total reads 0.00.
    if (!QM_TRY(line.discounted_total()).is_zero()) return wire;
    wire.sub_total = wire.tax_amount = wire.line_total = Decimal();
    Decimal gift = QM_TRY(line.gift_iva_amount()).round_dp(2);
    // The gift VAT is already rounded here: 0.005 becomes 0.00, so the line stays at zero and
    // keeps the payer set by build_line_amounts.
    if (gift.is_positive()) {
        wire.tax_amount = gift;
        wire.gift_iva_payer = "Company";
    }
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
    // A blank reference stays unset and is then omitted from the JSON; any other is sent
    // untrimmed.
    if (draft.reference && !core::text::is_blank(*draft.reference)) wire.reference = draft.reference;
    wire.credit_memo_id = draft.credit_memo_id;
    wire.customer_advance_id = draft.customer_advance_id;
    return wire;
}

}  // namespace quillmark_ui::infrastructure::api::sale_wire
