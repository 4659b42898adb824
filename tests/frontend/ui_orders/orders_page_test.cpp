// The sales-orders page and its fulfilment dialog on the in-memory document: what is listed
// when, a fulfilment with payment and with a shipping address from the geography search,
// and a fulfilment whose dialog was closed before its answer arrived.
#include "orders_fixture.hpp"

namespace orders_page_test {

namespace {

using namespace orders_test;

// Checks the two gates in front of the lists: the register's permission and an open shift. It
// looks at the fake's recorded calls as well as the notice, so a page that hid the rows but still
// asked for them would fail.
TEST_F(OrdersPageTest, WhatIsListedDependsOnTheRegisterAndTheShift) {
    open(cashier(false));
    EXPECT_TRUE(shows("Esta caja no tiene habilitado el cobro de órdenes desde el POS."));
    EXPECT_TRUE(fake->pending_days.empty());
    // The page is taken down before the next one is mounted, so its notice and buttons cannot
    // satisfy the checks that follow.
    root.dispose();

    for (auto tab : {"Pendientes", "Facturadas"}) {
        open(cashier(), ShiftState::NoOpenShift);
        click(button(tab));
        EXPECT_TRUE(shows("Abre un turno para ver órdenes pendientes.")) << tab;
        EXPECT_TRUE(fake->pending_days.empty());
        EXPECT_EQ(fake->fulfilled_calls, 0);
        root.dispose();
    }
}

TEST_F(OrdersPageTest, RowsOfBothTabsAndTheDayAsked) {
    // The two rows differ in their status: "Cancelled" must show as "Anulada" and offer no print
    // button, while "Issued" keeps its button. That is why one button is expected for two rows.
    FulfilledOrderSummary voided{order_id,    "OV-0001", invoice_id, "FE-0001",  "Ana",
                                 dec("1000"), {},        {},         "Cancelled"};
    FulfilledOrderSummary paid{order_id,  "OV-0002", uuid("2e000000-0000-4000-8000-00000000002e"),
                               "FE-0002", "Luis",    dec("2000"),
                               {},        {},        "Issued"};
    fake->fulfilled = std::vector<FulfilledOrderSummary>{voided, paid};
    open(cashier());
    EXPECT_TRUE(shows("OV-0007"));
    EXPECT_TRUE(shows("Ver detalle y cobrar →"));
    EXPECT_FALSE(shows("Vendedor:"));  // a seller of spaces only
    ASSERT_EQ(fake->pending_days.size(), 1u);
    EXPECT_EQ(fake->pending_days[0], (CivilDate{2025, 3, 1}));
    click(button("Ayer"));
    // The day before 1 March 2025 is 28 February, so this also checks that stepping back crosses
    // the month's end.
    EXPECT_EQ(fake->pending_days.back(), (CivilDate{2025, 2, 28}));

    click(button("Facturadas"));
    EXPECT_TRUE(shows("OV-0001 → FE-0001"));
    EXPECT_TRUE(shows("Anulada"));
    EXPECT_EQ(doc->find_all(doc->find_all(doc->body(), "ul").at(0), "button").size(),
              1u);  // one print button

    // The failure is put in place after the first lists loaded. Returning to the tab must ask
    // again to show it, so rows kept from the earlier load would fail the test.
    fake->pending = tl::unexpected(PosError::network("sin red"));
    click(button("Pendientes"));
    EXPECT_TRUE(shows("Sin conexión o error de red: sin red"));
}

// Today's list answering after "Ayer" was chosen belongs to today: it never replaces the
// list of the day chosen now.
TEST_F(OrdersPageTest, ALateListOfTheOtherDayIsDropped) {
    // Holds back the answer for 1 March alone. The request for the previous day is answered at
    // once, which makes the later request finish first.
    fake->held_day = CivilDate{2025, 3, 1};
    open(cashier());
    EXPECT_FALSE(shows("OV-0007"));
    click(button("Ayer"));
    EXPECT_TRUE(shows("OV-0007"));
    auto today = summary("   ");
    today.order_number = "OV-0099";
    // Releases the first request with a number found nowhere else in the fake, so its appearance
    // could only come from the late answer.
    fake->held_pending->set(std::vector<PosOrderSummary>{today});
    settle();
    EXPECT_FALSE(shows("OV-0099")) << text();
    EXPECT_TRUE(shows("OV-0007"));
}

// An order whose detail answers after another was opened never takes that one's place.
TEST_F(OrdersPageTest, ALateDetailOfAnotherOrderIsDropped) {
    auto second = summary("   ");
    second.sales_order_id = uuid("0e000000-0000-4000-8000-000000000008");
    second.order_number = "OV-0008";
    fake->pending = std::vector<PosOrderSummary>{summary("   "), second};
    // Only the first order's detail is held, so the second order's answer arrives first although
    // it was asked for last.
    fake->held_order = order_id;
    open(cashier());
    // Looks the buttons up again on each use, so a list drawn anew after a click does not leave
    // stale nodes in the test.
    auto rows = [this] { return doc->find_all(doc->find_all(doc->body(), "ul").at(0), "button"); };
    ASSERT_EQ(rows().size(), 2u);
    click(rows()[0]);
    click(rows()[1]);
    // Reads the dialog alone, because the list behind it holds both order numbers and would match
    // either way.
    auto dialog_text = [this] {
        for (auto n : doc->find_all(doc->body(), "div"))
            if (doc->attribute(n, "role") == std::string("dialog")) return doc->text_content(n);
        return std::string();
    };
    EXPECT_NE(dialog_text().find("OV-0008"), std::string::npos);
    // Lets the first order's detail, OV-0007, arrive while OV-0008 is on show. The dialog must
    // keep the second order.
    fake->held_detail->set(detail());
    settle();
    EXPECT_NE(dialog_text().find("OV-0008"), std::string::npos) << dialog_text();
    EXPECT_EQ(dialog_text().find("OV-0007"), std::string::npos);
}

// Follows the shortest way through the dialog: the answer "No" sends the request at once, with one
// draft for the whole total. The fake holds its answer, which lets the test see the busy text
// before the receipt.
TEST_F(OrdersPageTest, NoAddressFulfilsWithPaymentAndOpensTheReceipt) {
    open(cashier());
    open_the_order_and_pay();
    click(button("No"));
    ASSERT_EQ(fake->fulfil_calls.size(), 1u);
    // A reference into the fake's list of calls, good only while no further call is added to it.
    const auto& call = fake->fulfil_calls[0];
    EXPECT_EQ(call.order_id, order_id);
    EXPECT_EQ(call.warehouse_id, warehouse);
    EXPECT_EQ(call.shift_id, shift);
    EXPECT_EQ(call.address, std::nullopt);
    EXPECT_FALSE(call.update_customer_shipping);
    ASSERT_EQ(call.drafts.size(), 1u);
    EXPECT_EQ(call.drafts[0].amount, dec("23800"));
    // The draft is proposed with a received amount equal to the total, 23800, so no change is due.
    EXPECT_EQ(call.drafts[0].received_amount, std::optional<Decimal>(dec("23800")));
    EXPECT_TRUE(shows("Procesando…"));

    fake->fulfil_answer->set(invoiced());
    settle();
    ASSERT_TRUE(ctx->receipt.snapshot().get_untracked().has_value());
    EXPECT_TRUE(shows("Orden despachada y facturada."));
    EXPECT_FALSE(shows("¿Deseas agregar"));
}

TEST_F(OrdersPageTest, ALateSuccessAfterClosingStillShowsTheReceiptAndReloads) {
    open(cashier());
    open_the_order_and_pay();
    click(button("No"));
    // Counted after the request went out, so the one extra entry expected below is the reload
    // caused by the late success.
    auto before = fake->pending_days.size();
    click(doc->find_by_text(doc->body(), "button", "×"));  // closed while the request is out
    EXPECT_FALSE(shows("Despachar y cobrar $23.800"));

    fake->fulfil_answer->set(invoiced());
    settle();
    EXPECT_TRUE(ctx->receipt.snapshot().get_untracked().has_value());
    EXPECT_EQ(fake->pending_days.size(), before + 1);
    EXPECT_GE(fake->fulfilled_calls, 1);
    EXPECT_TRUE(shows("Orden despachada y facturada."));
}

// Walks the address form in the order it depends on: the department gives the code that the city
// search needs, the chosen city fills the address, and confirming sends it. Contact name comes
// from the order's customer without being typed.
TEST_F(OrdersPageTest, AnAddressFromTheGeographySearchIsSent) {
    open(cashier());
    open_the_order_and_pay();
    click(button("Sí"));
    // The billing department resolves its code, so the city search is open at once.
    EXPECT_FALSE(shows("Primero elige un departamento del catálogo (lista desplegable)."));
    type(input_labelled("Departamento"), "Antio");
    EXPECT_EQ(fake->state_queries.back(), "Antio");
    click(doc->find_by_text(doc->body(), "button", "Antioquia"));
    type(input_labelled("Ciudad / municipio"), "Envi");
    // The fake records a city search as department code, colon and typed text, so this proves that
    // the chosen department's code "05" went along.
    EXPECT_EQ(fake->city_queries.back(), "05:Envi");
    EXPECT_TRUE(shows("Cód. 05266"));
    // The button's text joins the city and its code with no space between them, and the lookup has
    // to match that.
    click(doc->find_by_text(doc->body(), "button", "EnvigadoCód. 05266"));
    // The street field is reached through its label's text, since the label encloses the input.
    for (auto l : doc->find_all(doc->body(), "label"))
        if (doc->text_content(l) == "Dirección") type(doc->find_all(l, "input").at(0), "Calle 9 # 8-7");
    click(button("Confirmar y despachar"));

    ASSERT_EQ(fake->fulfil_calls.size(), 1u);
    const auto& address = fake->fulfil_calls[0].address;
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->department, "Antioquia");
    EXPECT_EQ(address->department_code, "05");
    EXPECT_EQ(address->city, "Envigado");
    EXPECT_EQ(address->address, "Calle 9 # 8-7");
    EXPECT_EQ(address->contact_name, "Ana Ruiz");
    EXPECT_TRUE(fake->fulfil_calls[0].update_customer_shipping);
}

// The footer (block reason, "Cancelar", "Despachar y cobrar $…") belongs to the payment
// step: pressed on the question or the address form it started over and dropped the address.
TEST_F(OrdersPageTest, TheFooterShowsOnlyOnThePaymentStep) {
    open(cashier());
    open_the_order_and_pay();
    EXPECT_TRUE(shows("¿Deseas agregar una dirección de despacho?"));
    // The button helper gives 0 when nothing matches, so comparing with 0 checks that the footer
    // is absent rather than merely disabled.
    EXPECT_EQ(button("Despachar y cobrar $23.800"), 0u);
    EXPECT_EQ(button("Cancelar"), 0u);
    click(button("Sí"));
    EXPECT_EQ(button("Despachar y cobrar $23.800"), 0u);
    EXPECT_NE(button("Confirmar y despachar"), 0u);
    EXPECT_NE(doc->find_by_text(doc->body(), "button", "×"), 0u);  // closing stays at hand
}

// The city starts as "Medellín" from the order's detail. Antioquia is also the order's own
// department, so the city ends up empty even when the pick leads back to the same name.
TEST_F(OrdersPageTest, ChoosingAnotherDepartmentClearsTheCity) {
    open(cashier());
    open_the_order_and_pay();
    click(button("Sí"));
    EXPECT_EQ(std::get<std::string>(*doc->property(input_labelled("Ciudad / municipio"), "value")),
              "Medellín");
    type(input_labelled("Departamento"), "Ant");
    click(doc->find_by_text(doc->body(), "button", "Antioquia"));
    EXPECT_EQ(std::get<std::string>(*doc->property(input_labelled("Ciudad / municipio"), "value")), "");
}

}  // namespace

}  // namespace orders_page_test
