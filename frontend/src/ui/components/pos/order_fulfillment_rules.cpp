/*
 * Decides whether payments may be confirmed, and converts order data into the drafts and cart
 * lines the dialog works with. The functions keep no state between calls; `new_draft` alone adds
 * something of its own, a random id. `enabled_methods` supplies the list `new_draft` picks from, a
 * new cash draft is filled so that it meets the confirmation's rule on received cash, and
 * `kept_shipping` drops a shipping draft left blank.
 */
#include "ui/components/pos/order_fulfillment_rules.hpp"

#include <algorithm>

#include "application/ids.hpp"
#include "core/text.hpp"
#include "ui/components/pos/payment_drafts.hpp"

namespace quillmark_ui::ui::components::pos::order_fulfillment_rules {

using domain::payment::PaymentMethodKind;

namespace {

const Decimal tolerance = Decimal::parse("0.01").value();

std::string text_or_empty(const std::optional<std::string>& s) {
    return s.value_or(std::string());
}
bool present(const std::optional<std::string>& s) {
    return s.has_value();
}

}  // namespace

std::optional<std::string> fulfill_confirm_block_reason(const Decimal& total,
                                                        const std::vector<PaymentDraft>& drafts) {
    if (!total.is_positive()) return "El total de la orden debe ser mayor a cero.";
    if (drafts.empty()) return "Agrega al menos una forma de pago.";
    const auto paid = payment_drafts::paid_of(drafts);
    if (!paid) return paid.error();
    if (!paid->is_positive()) return "Indica el monto a cobrar.";
    // The addition can fail; `covered` is then empty and the shortfall test is skipped.
    auto covered = *paid + tolerance;
    if (covered && *covered < total) return "El pago no cubre el total de la orden.";
    // Other kinds of payment need no received amount. A cash row of 30000 is refused with 20000
    // received or none, and passes with 50000.
    for (const auto& d : drafts)
        if (d.method_kind == PaymentMethodKind::Cash && (!d.received_amount || *d.received_amount < d.amount))
            return "Indica cuánto recibió en efectivo (debe ser al menos el monto de la fila).";
    return std::nullopt;
}

domain::cart::CartLine order_line_to_cart_line(const PosOrderDetailLine& line,
                                               const std::vector<domain::product::CatalogProduct>& catalog) {
    auto it = std::find_if(catalog.begin(), catalog.end(),
                           [&line](const auto& p) { return p.id == line.product_variant_id; });
    domain::cart::CartLine out;
    // The catalogue product goes in first and the order's own id, description and price overwrite
    // it, so the line keeps the price it was sold at, not the catalogue's.
    if (it != catalog.end()) out.product = *it;
    out.product.id = line.product_variant_id;
    out.product.name = line.description;
    out.product.unit_price = line.unit_price;
    // Only a product not found in the catalogue takes this rate, which includes every line while
    // the catalogue is still empty.
    if (it == catalog.end()) out.product.iva_percent = Decimal(19);
    out.quantity = line.quantity;
    return out;
}

std::string format_address(const std::optional<std::string>& a, const std::optional<std::string>& b,
                           const std::optional<std::string>& c) {
    std::string out;
    for (const auto* part : {&a, &b, &c}) {
        if (!*part) continue;
        auto trimmed = core::text::trim(**part);
        if (trimmed.empty()) continue;
        if (!out.empty()) out += ", ";
        out += trimmed;
    }
    return out;
}

std::string friendly_error(const core::PosError& error) {
    return core::error::pos_user_error_message(error);
}

std::vector<domain::auth::PosPaymentMethodConfig> enabled_methods(
    const std::optional<domain::auth::PosCashierIdentity>& cashier) {
    std::vector<domain::auth::PosPaymentMethodConfig> out;
    if (!cashier) return out;
    for (const auto& m : cashier->allowed_payment_methods)
        if (m.is_enabled) out.push_back(m);
    return out;
}

PaymentDraft new_draft(const std::vector<domain::auth::PosPaymentMethodConfig>& methods,
                       const Decimal& amount) {
    PaymentDraft d;
    d.id = core::Uuid::new_v4(application::ids::random_bytes());
    d.amount = amount;
    if (!methods.empty()) {
        const auto& m = methods.front();
        d.pos_payment_method_id = m.pos_payment_method_id;
        d.method_kind = domain::payment::infer_kind_from_pos_code(m.pos_payment_method_code);
        d.method_label = m.pos_payment_method_name ? m.pos_payment_method_name : m.pos_payment_method_code;
    }
    // Runs after the method is chosen, since that sets the kind. Received starts equal to the
    // amount, so a new cash row already meets the confirmation's rule.
    if (d.method_kind == PaymentMethodKind::Cash) d.received_amount = amount;
    return d;
}

ShippingAddressDraft shipping_draft_from_order(const PosOrderDetail& o) {
    // One present field switches address, department and city to the shipping data together, so
    // the two addresses never mix: with only a shipping city, the address stays empty. Contact
    // name and phone fall back to the customer's one by one.
    bool shipping = present(o.customer_shipping_address) || present(o.customer_shipping_city) ||
                    present(o.customer_shipping_department) || present(o.customer_shipping_contact_name);
    ShippingAddressDraft d;
    d.address = text_or_empty(shipping ? o.customer_shipping_address : o.customer_address);
    d.department = text_or_empty(shipping ? o.customer_shipping_department : o.customer_department);
    d.city = text_or_empty(shipping ? o.customer_shipping_city : o.customer_city);
    d.contact_name = shipping && o.customer_shipping_contact_name &&
                             !core::text::is_blank(*o.customer_shipping_contact_name)
                         ? *o.customer_shipping_contact_name
                         : o.customer_name;
    d.contact_phone = text_or_empty(
        shipping && o.customer_shipping_contact_phone ? o.customer_shipping_contact_phone : o.customer_phone);
    d.contact_email = text_or_empty(o.customer_email);
    d.save_to_customer = !o.is_consumidor_final;
    return d;
}

std::optional<ShippingAddressDraft> kept_shipping(const std::optional<ShippingAddressDraft>& draft) {
    if (!draft) return std::nullopt;
    // `save_to_customer` does not count as content: a draft with six blank texts is dropped even
    // when it is set.
    for (const auto* t : {&draft->address, &draft->city, &draft->department, &draft->contact_name,
                          &draft->contact_phone, &draft->contact_email})
        if (!core::text::is_blank(*t)) return draft;
    return std::nullopt;
}

}  // namespace quillmark_ui::ui::components::pos::order_fulfillment_rules
