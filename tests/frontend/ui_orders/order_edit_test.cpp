// The fulfilment dialog's "Editar orden" and the compact layout's confirmation on the
// in-memory document: a scanned code and a result button grow the order, a typed quantity
// and "Quitar" change it, "Guardar cambios" sends the lines and shows the saved order; a
// failed save keeps every edit; the compact layout asks before it fulfils.
#include "orders_fixture.hpp"

namespace order_edit_test {

namespace {

using namespace orders_test;

class OrderEditTest : public OrdersPageTest {
protected:
    void open_the_order(PosLayout layout = PosLayout::Desktop) {
        open(cashier(), ShiftState::Open, layout);
        click(doc->find_all(doc->find_all(doc->body(), "ul").at(0), "button").at(0));
        ASSERT_TRUE(shows("Despachar y cobrar $23.800"));
    }
    void scan(const std::string& code) {
        type(input_labelled("Buscar producto"), code);
        toolkit::dom::EventData enter;
        enter.key = "Enter";
        doc->dispatch(input_labelled("Buscar producto"), "keydown", enter);
        settle();
    }
    // Buttons here take `disabled` as an attribute.
    bool disabled(toolkit::dom::NodeId n) const { return doc->attribute(n, "disabled").has_value(); }
    std::string field_value(toolkit::dom::NodeId field) const {
        auto v = doc->property(field, "value");
        return v ? std::get<std::string>(*v) : std::string();
    }
    // saved: the order as the server answers an edit to a coffee and four breads.
    PosOrderDetail saved() {
        auto o = detail();
        o.total = dec("31900");
        o.lines.push_back(PosOrderDetailLine{uuid("c0ffee00-0000-4000-8000-000000000002"), "Pan tajado",
                                             dec("4"), dec("5000"), dec("20000")});
        o.lines[0].quantity = dec("1");
        o.lines[0].line_total = dec("11900");
        return o;
    }
    // in_confirmation: a button of the confirmation above the dialog (the last one shown).
    toolkit::dom::NodeId in_confirmation(std::string_view label) const {
        toolkit::dom::NodeId last = 0;
        for (auto n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "role") == "dialog") last = n;
        return last ? doc->find_by_text(last, "button", label) : 0;
    }
};

TEST_F(OrderEditTest, ScanResultAndQuantityEditsAreSavedAndTheSavedOrderIsShown) {
    open_the_order();
    click(button("Editar orden"));
    EXPECT_FALSE(shows("Cant.Total"));  // the lines table gives way to the edit lines
    scan("7700000000011");
    EXPECT_TRUE(shows("+ Café molido"));
    EXPECT_EQ(field_value(input_labelled("Buscar producto")), "");
    EXPECT_EQ(field_value(input_labelled("Cantidad de Café molido")), "3");
    scan("7700000000011");  // the fourth coffee is past the stock
    EXPECT_TRUE(shows("Sin stock: Café molido"));
    EXPECT_EQ(field_value(input_labelled("Cantidad de Café molido")), "3");

    click(button("Pan tajado"));
    type(input_labelled("Cantidad de Pan tajado"), "4");
    type(input_labelled("Cantidad de Café molido"), "1");
    click(button("Guardar cambios"));
    ASSERT_EQ(fake->update_calls.size(), 1u);
    EXPECT_EQ(fake->update_calls[0].order_id, order_id);
    const auto& sent = fake->update_calls[0].lines;
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].product.id, small_catalog()[0].id);
    EXPECT_EQ(sent[0].quantity, dec("1"));
    EXPECT_EQ(sent[0].product.unit_price, dec("11900"));
    EXPECT_EQ(sent[1].product.name, "Pan tajado");
    EXPECT_EQ(sent[1].quantity, dec("4"));
    EXPECT_TRUE(shows("Guardando…"));
    EXPECT_TRUE(disabled(button("Guardando…")));

    fake->update_answer->set(saved());
    settle();
    EXPECT_TRUE(shows("Editar orden"));
    EXPECT_EQ(input_labelled("Buscar producto"), 0u);
    EXPECT_TRUE(shows("Pan tajado4$20.000"));
    EXPECT_TRUE(shows("Despachar y cobrar $31.900"));
    // The payment rows stay as they were: the raised total is not covered yet.
    EXPECT_TRUE(shows("El pago no cubre el total de la orden."));
    EXPECT_TRUE(disabled(button("Despachar y cobrar $31.900")));
}

TEST_F(OrderEditTest, AFailedSaveShowsTheReasonAndKeepsTheEdits) {
    open_the_order();
    click(button("Editar orden"));
    click(button("Pan tajado"));
    click(button("Guardar cambios"));
    fake->update_answer->set(tl::unexpected(PosError::message("La orden ya fue despachada.")));
    settle();
    EXPECT_TRUE(shows("Velmora: La orden ya fue despachada."));
    EXPECT_TRUE(shows("Guardar cambios"));
    EXPECT_EQ(field_value(input_labelled("Cantidad de Pan tajado")), "1");
    EXPECT_EQ(field_value(input_labelled("Cantidad de Café molido")), "2");
    EXPECT_TRUE(shows("Despachar y cobrar $23.800"));

    click(button("Guardar cambios"));  // a retry sends the same lines again
    ASSERT_EQ(fake->update_calls.size(), 2u);
    EXPECT_EQ(fake->update_calls[1].lines.size(), 2u);
    EXPECT_FALSE(shows("La orden ya fue despachada."));
    fake->update_answer->set(tl::unexpected(PosError::unauthorized()));
    settle();
    EXPECT_TRUE(shows("Velmora: Sesión expirada. Vuelve a iniciar sesión."));
}

TEST_F(OrderEditTest, AnOrderWithoutLinesIsNotSent) {
    open_the_order();
    click(button("Editar orden"));
    click(button("Quitar"));
    EXPECT_EQ(input_labelled("Cantidad de Café molido"), 0u);
    click(button("Guardar cambios"));
    EXPECT_TRUE(shows("La orden debe tener al menos una línea."));
    EXPECT_TRUE(fake->update_calls.empty());
}

TEST_F(OrderEditTest, TheCompactLayoutAsksBeforeItFulfils) {
    open_the_order(PosLayout::Compact);
    click(button("Despachar y cobrar $23.800"));
    click(button("No"));
    EXPECT_TRUE(shows("Confirmar despacho y cobro"));
    EXPECT_TRUE(shows("¿Despachar y cobrar $23.800 con los pagos registrados? (bodega configurada)"));
    EXPECT_TRUE(fake->fulfil_calls.empty());
    click(in_confirmation("Cancelar"));
    EXPECT_FALSE(shows("Confirmar despacho y cobro"));
    EXPECT_TRUE(fake->fulfil_calls.empty());

    click(button("Despachar y cobrar $23.800"));
    click(button("Sí"));
    click(button("Confirmar y despachar"));
    EXPECT_TRUE(fake->fulfil_calls.empty());
    click(in_confirmation("Despachar y cobrar"));
    EXPECT_FALSE(shows("Confirmar despacho y cobro"));
    ASSERT_EQ(fake->fulfil_calls.size(), 1u);
    ASSERT_TRUE(fake->fulfil_calls[0].address.has_value());
    EXPECT_EQ(fake->fulfil_calls[0].address->city, "Medellín");
    EXPECT_TRUE(shows("Procesando…"));
}

// A payment typed as no amount shows its error and holds the fulfilment (the row would
// otherwise go out with its last amount); typed as a cashier writes it, it goes out as meant.
TEST_F(OrderEditTest, AnUnreadablePaymentHoldsTheFulfilment) {
    open_the_order();
    toolkit::dom::NodeId amount = 0;
    for (auto n : doc->find_all(doc->body(), "input"))
        if (doc->attribute(n, "inputmode") == "decimal") {
            amount = n;
            break;
        }
    ASSERT_NE(amount, 0u);
    type(amount, "veinte mil");
    EXPECT_TRUE(shows("Monto inválido. Usa solo números (ejemplo: 140000)."));
    EXPECT_TRUE(shows("Corrige el monto marcado para continuar."));
    EXPECT_TRUE(disabled(button("Despachar y cobrar $23.800")));
    click(button("Despachar y cobrar $23.800"));
    EXPECT_TRUE(fake->fulfil_calls.empty());

    type(amount, "23.800");
    EXPECT_FALSE(shows("Corrige el monto marcado para continuar."));
    EXPECT_FALSE(disabled(button("Despachar y cobrar $23.800")));
    click(button("Despachar y cobrar $23.800"));
    click(button("No"));
    ASSERT_EQ(fake->fulfil_calls.size(), 1u);
    ASSERT_EQ(fake->fulfil_calls[0].drafts.size(), 1u);
    EXPECT_EQ(fake->fulfil_calls[0].drafts[0].amount, dec("23800"));
}

TEST_F(OrderEditTest, TheDesktopFulfilsWithoutAsking) {
    open_the_order();
    click(button("Despachar y cobrar $23.800"));
    click(button("No"));
    EXPECT_FALSE(shows("Confirmar despacho y cobro"));
    EXPECT_EQ(fake->fulfil_calls.size(), 1u);
}

}  // namespace

}  // namespace order_edit_test
