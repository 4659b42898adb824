// The fulfilment dialog's pure rules: when payments cover an order, the shipping draft taken
// from the order, order lines as cart lines, and the day "Ayer" asks for.
#include <gtest/gtest.h>

#include "ui/components/pos/order_fulfillment_rules.hpp"
#include "ui/components/pos/payment_drafts.hpp"
#include "ui/pages/pos_orders_page.hpp"

namespace order_rules_test {

using namespace quillmark_ui::ui::components::pos::order_fulfillment_rules;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::Uuid;
using quillmark_ui::core::datetime::CivilDate;
using quillmark_ui::domain::payment::PaymentMethodKind;

namespace {

Decimal dec(const char* t) {
    return Decimal::parse(t).value();
}

// Without a received value the draft's received_amount is left untouched, which lets the cash
// cases tell "not stated" from an amount that is too low.
PaymentDraft draft(const char* amount, PaymentMethodKind kind, std::optional<const char*> received) {
    PaymentDraft d;
    d.amount = dec(amount);
    d.method_kind = kind;
    if (received) d.received_amount = dec(*received);
    return d;
}

// The first rule that fails gives the reason, so the order matters: a zero total is reported even
// though its 10 payment would cover it. An empty reason means the order can be confirmed.
TEST(FulfillBlockReason, RulesInOrder) {
    using K = PaymentMethodKind;
    // Cash received is compared with its own row, not with the order total: in the 60 + 40 case,
    // 50 received is enough for the cash row of 40. A payment above the total, such as 150 for
    // 100, does not block. In the last case each amount parses by itself and it is their sum that
    // overflows, which has to come back as a reason like the others.
    struct Case {
        const char* total;
        std::vector<PaymentDraft> drafts;
        std::optional<std::string> reason;
    } cases[] = {
        {"0", {draft("10", K::Card, std::nullopt)}, "El total de la orden debe ser mayor a cero."},
        {"100", {}, "Agrega al menos una forma de pago."},
        {"100", {draft("0", K::Card, std::nullopt)}, "Indica el monto a cobrar."},
        {"100", {draft("99.98", K::Card, std::nullopt)}, "El pago no cubre el total de la orden."},
        {"100", {draft("99.99", K::Card, std::nullopt)}, std::nullopt},  // 0.01 short still covers
        {"100", {draft("60", K::Card, std::nullopt), draft("40", K::Cash, "50")}, std::nullopt},
        {"100",
         {draft("100", K::Cash, std::nullopt)},
         "Indica cuánto recibió en efectivo (debe ser al menos el monto de la fila)."},
        {"100",
         {draft("100", K::Cash, "99")},
         "Indica cuánto recibió en efectivo (debe ser al menos el monto de la fila)."},
        {"100", {draft("150", K::Cash, "150")}, std::nullopt},
        {"100",
         {draft("50000000000000000000000000000", K::Card, std::nullopt),
          draft("50000000000000000000000000000", K::Card, std::nullopt)},
         std::string(quillmark_ui::ui::components::pos::payment_drafts::overflow_text)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fulfill_confirm_block_reason(dec(c.total), c.drafts), c.reason) << c.total;
}

// The shipping variant is incomplete on purpose: it has no department and its contact name is only
// spaces, so the test can see which gaps are filled from the customer's data and which stay empty.
PosOrderDetail order_with(bool shipping) {
    PosOrderDetail o;
    o.customer_name = "Ana Ruiz";
    o.customer_address = "Cra 1 # 2-3";
    o.customer_city = "Medellín";
    o.customer_department = "Antioquia";
    o.customer_phone = "3001112233";
    o.customer_email = "ana@correo.com";
    if (shipping) {
        o.customer_shipping_address = "Calle 9 # 8-7";
        o.customer_shipping_city = "Envigado";
        o.customer_shipping_contact_name = "  ";
        o.customer_shipping_contact_phone = "3109998877";
    }
    return o;
}

// Address, city and department are taken as a group from either the shipping or the billing data.
// Filling them one by one would pair Envigado with the billing department and produce an address
// nobody entered. The contact fields do fall back one at a time.
TEST(ShippingDraftFromOrder, ShippingDataWinsOverBillingFieldByField) {
    auto billing = shipping_draft_from_order(order_with(false));
    EXPECT_EQ(billing.address, "Cra 1 # 2-3");
    EXPECT_EQ(billing.department, "Antioquia");
    EXPECT_EQ(billing.city, "Medellín");
    EXPECT_EQ(billing.contact_name, "Ana Ruiz");
    EXPECT_EQ(billing.contact_phone, "3001112233");
    // The order gives a department name but no code, and the draft does not derive one from the
    // name.
    EXPECT_EQ(billing.department_code, "");
    EXPECT_TRUE(billing.save_to_customer);

    auto o = order_with(true);
    // With this flag set the draft must not offer to write the address back to the customer, so
    // save_to_customer turns false below; the first order leaves it true.
    o.is_consumidor_final = true;
    auto ship = shipping_draft_from_order(o);
    EXPECT_EQ(ship.address, "Calle 9 # 8-7");
    EXPECT_EQ(ship.city, "Envigado");
    EXPECT_EQ(ship.department, "");            // shipping data present: no billing fallback per field
    EXPECT_EQ(ship.contact_name, "Ana Ruiz");  // a blank contact falls back to the customer
    EXPECT_EQ(ship.contact_phone, "3109998877");
    // No shipping email is set on the order, so the customer's own is used.
    EXPECT_EQ(ship.contact_email, "ana@correo.com");
    EXPECT_FALSE(ship.save_to_customer);
}

TEST(ShippingDraftFromOrder, AllBlankTextsSendNoAddress) {
    ShippingAddressDraft blank;
    blank.address = "  ";
    // The flag alone does not count as content: a draft whose texts are all blank is dropped even
    // when it asks to be saved.
    blank.save_to_customer = true;
    EXPECT_EQ(kept_shipping(blank), std::nullopt);
    EXPECT_EQ(kept_shipping(std::nullopt), std::nullopt);
    // One non-blank text is enough to keep the draft, even with the address still blank.
    blank.contact_email = "a@b.co";
    EXPECT_TRUE(kept_shipping(blank).has_value());
}

TEST(FormatAddress, KeepsPresentNonBlankTextsTrimmed) {
    // Parts keep the argument order, and an absent one leaves no stray separator behind.
    EXPECT_EQ(format_address(std::string(" Antioquia "), std::nullopt, std::string("Cra 1")),
              "Antioquia, Cra 1");
    EXPECT_EQ(format_address(std::string(" "), std::string(""), std::nullopt), "");
}

// The catalogue product is found by matching its id to the line's product_variant_id, and supplies
// only what the order line lacks, here the tax rate and the sku. Name and price stay as ordered:
// 11000, not the catalogue's current 11900.
TEST(OrderLineToCartLine, TakesTheCatalogueProductOrTheFallbackRate) {
    PosOrderDetailLine line;
    line.product_variant_id = Uuid::parse("c0ffee00-0000-4000-8000-000000000001").value();
    line.description = "Café (orden)";
    line.quantity = dec("2");
    line.unit_price = dec("11000");
    quillmark_ui::domain::product::CatalogProduct p;
    p.id = line.product_variant_id;
    p.name = "Café molido";
    p.sku = "CAF";
    p.iva_percent = dec("5");
    p.unit_price = dec("11900");
    auto found = order_line_to_cart_line(line, {p});
    EXPECT_EQ(found.product.name, "Café (orden)");
    EXPECT_EQ(found.product.unit_price, dec("11000"));
    EXPECT_EQ(found.product.iva_percent, dec("5"));
    EXPECT_EQ(found.product.sku, "CAF");
    EXPECT_EQ(found.quantity, dec("2"));
    // A product no longer in the catalogue still yields a usable line, with a rate of 19 and an
    // empty sku.
    auto missing = order_line_to_cart_line(line, {});
    EXPECT_EQ(missing.product.iva_percent, dec("19"));
    EXPECT_EQ(missing.product.sku, "");
}

TEST(OrdersDay, YesterdayIsCalendarArithmetic) {
    using quillmark_ui::ui::pages::orders_day;
    // The flag asks for the previous day. The dates cross a month end in a common year, one in a
    // leap year, and a year end, where month and year must both step back.
    EXPECT_EQ(orders_day(CivilDate{2025, 3, 1}, true), (CivilDate{2025, 2, 28}));
    EXPECT_EQ(orders_day(CivilDate{2024, 3, 1}, true), (CivilDate{2024, 2, 29}));
    EXPECT_EQ(orders_day(CivilDate{2025, 1, 1}, true), (CivilDate{2024, 12, 31}));
    EXPECT_EQ(orders_day(CivilDate{2025, 3, 1}, false), (CivilDate{2025, 3, 1}));
}

}  // namespace

}  // namespace order_rules_test
