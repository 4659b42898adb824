// checkout_record: the pure half of the checkout: the payment rules and the record (with
// its JSON texts) that a sale is stored as. Kept apart from the flow so that it builds
// without the page's services (the WebAssembly benchmark times it alone).
#include <string>
#include <utility>

#include <fmt/format.h>

#include "application/checkout_service.hpp"
#include "application/primary_payment.hpp"
#include "core/record.hpp"

namespace quillmark_ui::application::checkout_service {

using domain::payment::PaymentMethodKind;

namespace {

tl::unexpected<PosError> refused(std::string text) {
    return tl::unexpected(PosError::message(std::move(text)));
}

}  // namespace

Result<void> CheckoutService::validate_payments(const std::vector<PaymentDraft>& drafts, const Decimal& total,
                                                bool partial_payments_allowed, bool no_payment_required) {
    if (drafts.empty()) {
        if (no_payment_required) return {};
        return refused("Debe registrar al menos un pago antes de cobrar.");
    }
    Decimal sum;
    for (const auto& d : drafts) {
        auto next = sum + d.amount;
        if (!next) return refused(next.error().message);
        sum = *next;
    }
    if (sum < total && !partial_payments_allowed)
        return refused(fmt::format("La suma de los pagos ({}) es menor al total a pagar ({}).",
                                   sum.to_string(), total.to_string()));
    for (const auto& d : drafts) {
        if (d.amount.is_negative()) return refused("Los montos de pago no pueden ser negativos.");
        if (d.method_kind == PaymentMethodKind::Cash && d.received_amount.value_or(Decimal(0)) < d.amount)
            return refused("En efectivo, el monto recibido debe ser mayor o igual al monto del pago.");
    }
    return {};
}

Result<NewOfflineSale> CheckoutService::build_new_offline_sale(
    const CheckedSale& sale, const std::optional<std::string>& seller_name) {
    auto totals = sale.tab.cart.totals();
    if (!totals) return tl::unexpected(PosError::invalid_response(totals.error().message));
    const auto primary = primary_payment::largest_draft(sale.drafts);
    NewOfflineSale out;
    out.local_id = sale.local_id;
    out.shift_id = sale.shift.id;
    out.created_at = sale.created_at;
    out.cart_json = sale.tab.cart.to_json();
    out.totals_json = totals->to_json();
    // Unlike the receipt's primary payment (Other without drafts), a sale without drafts is
    // stored as paid in cash.
    const PaymentMethodKind stored_kind =
        primary ? primary->method_kind : PaymentMethodKind(PaymentMethodKind::Cash);
    out.payment_method = std::string(stored_kind.as_api());
    out.customer_id = sale.customer.id;
    out.notes = sale.notes;
    out.payment_json = core::record::to_json(sale.drafts);
    out.seller_name = seller_name;
    return out;
}

std::string CheckoutService::friendly_4xx(std::string_view body) {
    return core::error::friendly_http_body(body, "El servidor rechazó la venta.");
}

}  // namespace quillmark_ui::application::checkout_service
