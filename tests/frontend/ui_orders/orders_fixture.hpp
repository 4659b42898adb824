// OrdersPageTest: the shell fixture with the sales-orders page over the shared fake of the
// sales orders (one pending order of two coffees, a small catalogue, held fulfilment and
// edit answers), shared by the page's and the fulfilment dialog's tests.
#pragma once

#include <gtest/gtest.h>

#include "../fakes/fake_sales_orders.hpp"
#include "../shell/shell_fixture.hpp"
#include "application/services.hpp"
#include "state/app_state.hpp"
#include "ui/pages/pos_orders_page.hpp"
#include "ui/platform/layout.hpp"

namespace orders_test {

using namespace quillmark_ui::ui::pages;
using namespace quillmark_ui::application::sales_orders;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::PosError;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::auth::PosPaymentMethodConfig;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::domain::geo::GeoCityOption;
using quillmark_ui::domain::geo::GeoStateOption;
using quillmark_ui::domain::product::CatalogProduct;
using quillmark_ui::domain::shift::ShiftState;
using quillmark_ui::infrastructure::api::orders_api::PosOrderDetailLine;
using quillmark_ui::ui::platform::PosLayout;

// For literals written with a decimal point and no thousand groups, such as "23800". The parse
// result is unwrapped without a check, so text that does not parse is a mistake in the test
// itself.
inline Decimal dec(const char* t) {
    return Decimal::parse(t).value();
}
inline Uuid uuid(const char* t) {
    return Uuid::parse(t).value();
}

// These ids are shared by the answers the fake gives and by the expectations, so a test can
// compare a recorded call with the very id it was served.
inline const Uuid order_id = uuid("0d000000-0000-4000-8000-00000000000d");
inline const Uuid invoice_id = uuid("1e000000-0000-4000-8000-00000000001e");
inline const Uuid warehouse = uuid("0a000000-0000-4000-8000-00000000000a");
inline const Uuid shift = uuid("5a000000-0000-4000-8000-00000000005a");

// With allowed false the register may not charge orders and the page asks for no list. The single
// allowed warehouse is the one a fulfilment is expected to carry.
inline PosCashierIdentity cashier(bool allowed = true) {
    PosCashierIdentity id;
    id.display_name = "Laura";
    id.roles = {"Cajero POS"};
    id.allow_order_payment_from_pos = allowed;
    id.register_id = uuid("5f0e6d2c-8a41-4b3e-a2f7-9c1d0e4b6a11");
    id.allowed_warehouse_ids = {warehouse};
    PosPaymentMethodConfig cash;
    cash.pos_payment_method_id = uuid("a1b2c3d4-0001-4000-8000-000000000001");
    cash.pos_payment_method_code = "EFE";
    cash.pos_payment_method_name = "Efectivo";
    PosPaymentMethodConfig card;
    card.pos_payment_method_id = uuid("a1b2c3d4-0001-4000-8000-000000000002");
    card.pos_payment_method_code = "TARJ";
    card.pos_payment_method_name = "Tarjeta";
    id.allowed_payment_methods = {cash, card};
    return id;
}

inline PosOrderSummary summary(const char* seller) {
    PosOrderSummary s;
    s.sales_order_id = order_id;
    s.order_number = "OV-0007";
    s.customer_name = "Ana Ruiz";
    s.total = dec("23800");
    s.seller_name = seller;
    return s;
}

// The money agrees with itself and with summary(): 2 × 11900 = 23800. The department and city fill
// the address form in advance, which is why a test finds "Medellín" there before typing.
inline PosOrderDetail detail() {
    PosOrderDetail o;
    o.sales_order_id = order_id;
    o.order_number = "OV-0007";
    o.customer_name = "Ana Ruiz";
    o.customer_department = "Antioquia";
    o.customer_city = "Medellín";
    o.total = dec("23800");
    // The product id is the one small_catalog() gives its coffee, so the order line can be matched
    // to a catalogue entry with 3 in stock for the 2 ordered.
    o.lines = {PosOrderDetailLine{uuid("c0ffee00-0000-4000-8000-000000000001"), "Café molido", dec("2"),
                                  dec("11900"), dec("23800")}};
    return o;
}

inline CatalogProduct product(const char* id, const char* name, const char* barcode, const char* stock,
                              bool without_stock) {
    CatalogProduct p;
    p.id = uuid(id);
    p.name = name;
    // An empty string leaves the barcode unset. A null pointer is not accepted, because the first
    // character is read here.
    if (*barcode) p.barcode = barcode;
    // Takes three bytes, not three letters: "Café molido" gives "Caf", while in UTF-8 "Té verde"
    // gives "Té". Both breads get "Pan", so the sku does not tell them apart.
    p.sku = std::string(name).substr(0, 3);
    p.unit_price = dec("5000");
    p.iva_percent = dec("19");
    p.stock = dec(stock);
    p.allow_sell_without_stock = without_stock;
    return p;
}

// The coffee of the order, two breads sold without stock, and a tea with none left.
inline std::vector<CatalogProduct> small_catalog() {
    auto coffee = product("c0ffee00-0000-4000-8000-000000000001", "Café molido", "7700000000011", "3", false);
    // Replaces the helper's common price of 5000, so the catalogue agrees with the 11900 on the
    // order line.
    coffee.unit_price = dec("11900");
    return {coffee, product("c0ffee00-0000-4000-8000-000000000002", "Pan tajado", "", "0", true),
            product("c0ffee00-0000-4000-8000-000000000003", "Pan integral", "", "0", true),
            product("c0ffee00-0000-4000-8000-000000000004", "Té verde", "7700000000042", "0", false)};
}

// fake_orders: the pending order OV-0007 of Ana Ruiz, a second order OV-0008 when asked, the
// shift open in the store, and Antioquia with two of its cities.
inline std::shared_ptr<fakes::FakeSalesOrders> fake_orders() {
    auto f = std::make_shared<fakes::FakeSalesOrders>();
    f->shift = shift;
    f->catalog = small_catalog();
    f->pending = std::vector<PosOrderSummary>{summary("   ")};
    f->details = {detail()};
    // Still carries the first order's id and lines, with just the number changed, so the dialog's
    // text shows which of the two answers reached it.
    f->detail = detail();
    f->detail.order_number = "OV-0008";
    f->states = {{"05", "Antioquia"}};
    f->cities = {{"05266", "Envigado", "05"}, {"05001", "Medellín", "05"}};
    f->codes = {{"Antioquia", "05"}};
    return f;
}

class OrdersPageTest : public ShellFixture {
protected:
    // Without a cashier nobody is signed in, and a state other than Open is marked as closed.
    // Settings on the fake that shape the first load, such as a held day, must be made before this
    // call.
    void open(std::optional<PosCashierIdentity> who, ShiftState state = ShiftState::Open,
              PosLayout layout = PosLayout::Desktop) {
        mount([this, who, state, layout] {
            toolkit::reactive::provide_context(
                quillmark_ui::ui::platform::PosLayoutCtx{toolkit::reactive::create_signal(layout)});
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            if (who) ctx->session.sign_in(*who);
            if (state == ShiftState::Open)
                ctx->session.mark_shift_open();
            else
                ctx->session.mark_shift_closed();
            // The page gets the same object the tests hold, so an answer changed after mounting is
            // used by its next request.
            quillmark_ui::application::services::provide_service<SalesOrders>(fake);
            return PosOrdersPageBody();
        });
    }
    // Sends one input event with the whole new value, not key by key, then lets the page settle.
    // Node 0 means the field was not found.
    void type(toolkit::dom::NodeId field, const std::string& text) {
        ASSERT_NE(field, 0u);
        toolkit::dom::EventData typed;
        typed.value = text;
        doc->dispatch(field, "input", typed);
        settle();
    }
    // Gives the first input with that label in document order, or 0, which type() rejects.
    toolkit::dom::NodeId input_labelled(const char* aria) const {
        for (auto n : doc->find_all(doc->body(), "input"))
            if (doc->attribute(n, "aria-label") == aria) return n;
        return 0;
    }
    // Needs a page opened with a pending order, and leaves the dialog on the address question,
    // before a fulfilment is sent. Tests continue from there with "No" or "Sí".
    void open_the_order_and_pay() {
        click(doc->find_all(doc->find_all(doc->body(), "ul").at(0), "button").at(0));
        ASSERT_TRUE(shows("Despachar y cobrar $23.800"));
        click(button("Despachar y cobrar $23.800"));
        ASSERT_TRUE(shows("¿Deseas agregar una dirección de despacho?"));
    }
    FulfillOrderResponse invoiced() {
        return FulfillOrderResponse{invoice_id, "FE-0042", dec("23800"), Uuid()};
    }

    std::shared_ptr<fakes::FakeSalesOrders> fake = fake_orders();
    // Empty until open() has run. Tests read the receipt and the session through it afterwards.
    std::optional<quillmark_ui::state::app_state::PosContext> ctx;
};

}  // namespace orders_test
