// return_voucher_print_service: returns as printable snapshots.
#include "application/return_voucher_print_service.hpp"

#include <utility>

#include "application/service_text.hpp"

namespace quillmark_ui::application::return_voucher_print_service {

using domain::cart::DiscountKind;
using domain::invoice_snapshot::InvoiceSnapshot;
using domain::payment::PaymentMethodKind;

namespace {

// at_cents: the value to 2 places, written with both places ("119.00").
Decimal at_cents(const Decimal& value) {
    const Decimal rounded = value.round_dp(2);
    auto fixed = rounded.rescale(2);
    return fixed ? *fixed : rounded;
}

CartLine voucher_line(const Uuid& product_id, std::string name, const Decimal& quantity,
                      const Decimal& net_unit, const Decimal& line_tax) {
    Decimal unit = net_unit;
    if (quantity.is_positive()) {
        auto with_tax = net_unit + (line_tax / quantity);
        if (with_tax) unit = *with_tax;
    }
    CartLine out;
    out.quantity = quantity;
    out.discount_value = Decimal(0);
    out.discount_kind = DiscountKind::Amount;
    out.override_price = at_cents(unit);
    out.product.id = product_id;
    out.product.name = std::move(name);
    out.product.unit_price = at_cents(unit);
    out.product.iva_percent = Decimal(0);
    out.product.stock = Decimal(0);
    out.product.allow_sell_without_stock = true;
    return out;
}

template <class Line>
Decimal sum_tax(const std::vector<Line>& lines) {
    Decimal sum;
    for (const auto& l : lines) {
        auto next = sum + l.tax_amount;
        if (next) sum = *next;
    }
    return sum;
}

// subtotal_of: the return total less its VAT, never below 0.
Decimal subtotal_of(const Decimal& total, const Decimal& vat) {
    auto net = total - vat;
    if (!net || net->is_negative()) return Decimal(0);
    return *net;
}

template <class Line>
std::vector<CartLine> voucher_lines(const std::vector<Line>& lines) {
    std::vector<CartLine> out;
    out.reserve(lines.size());
    for (const auto& l : lines) out.push_back(return_line_to_cart(l));
    return out;
}

}  // namespace

CartLine return_line_to_cart(const domain::return_order::PosReturnLineSubmit& line) {
    return voucher_line(line.product_variant_id, line.product_name, line.quantity, line.unit_price,
                        line.tax_amount);
}

CartLine return_line_to_cart(const domain::invoice::ShiftReturnLine& line) {
    std::string name =
        service_text::is_blank(line.product_name) ? std::string("Producto") : line.product_name;
    return voucher_line(line.product_variant_id.value_or(Uuid()), std::move(name), line.quantity,
                        line.unit_price, line.tax_amount);
}

InvoiceSnapshot return_voucher_snapshot(const AppEnv& env, const ReturnVoucher& v) {
    InvoiceSnapshot s{};
    s.document_id = v.return_id;
    s.created_at = v.created_at ? *v.created_at : env.clock();
    s.lines = v.lines;
    s.totals = {v.subtotal, v.vat, v.total, Decimal(0)};
    s.payment_kind = PaymentMethodKind::Other;
    s.customer_name = service_text::is_blank(v.customer_name) ? std::string("Cliente") : v.customer_name;
    s.customer_id = v.customer_id;
    s.shift_id = v.shift_id;
    s.document_number = v.return_number;
    s.status = "Returned";
    env.ctx.session.cashier().with_untracked([&s](const auto& who) {
        if (who && !service_text::is_blank(who->display_name)) s.seller_name = who->display_name;
    });
    std::string notes = "Factura original: " + v.returned_invoice_number;
    if (v.credit_note_number && !v.credit_note_number->empty())
        notes += "\nNota crédito: " + *v.credit_note_number;
    s.notes = std::move(notes);
    s.is_return = true;
    s.return_number = v.return_number;
    s.credit_memo_number = v.credit_note_number;
    s.returned_invoice_number = v.returned_invoice_number;
    return s;
}

void set_return_snapshot(const AppEnv& env, const ReturnVoucher& voucher) {
    env.ctx.receipt.show(return_voucher_snapshot(env, voucher));
}

void show_return_voucher_print(const AppEnv& env, const domain::invoice::ShiftInvoiceSummary& invoice,
                               const std::vector<domain::return_order::PosReturnLineSubmit>& lines,
                               const domain::return_order::PosReturnResponse& answer, const Uuid& shift_id) {
    const Decimal vat = sum_tax(lines);
    set_return_snapshot(
        env,
        ReturnVoucher{shift_id, answer.return_id, answer.return_number, answer.credit_memo_number,
                      invoice.invoice_number, invoice.customer_id, invoice.customer_name, answer.total_amount,
                      vat, subtotal_of(answer.total_amount, vat), voucher_lines(lines), std::nullopt});
}

void show_return_voucher_from_summary(const AppEnv& env, const domain::invoice::ShiftReturnSummary& summary,
                                      const Uuid& shift_id) {
    const Decimal vat = sum_tax(summary.lines);
    set_return_snapshot(
        env, ReturnVoucher{shift_id, summary.return_id, summary.return_number, summary.credit_memo_number,
                           summary.invoice_number.value_or("—"), summary.customer_id, summary.customer_name,
                           summary.amount, vat, subtotal_of(summary.amount, vat),
                           voucher_lines(summary.lines), summary.created_at});
}

}  // namespace quillmark_ui::application::return_voucher_print_service
