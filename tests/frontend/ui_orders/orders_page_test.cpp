// The sales-orders page and its fulfilment dialog on the in-memory document: what is listed
// when, a fulfilment with payment and with a shipping address from the geography search,
// and a fulfilment whose dialog was closed before its answer arrived.
#include "ui/pages/pos_orders_page.hpp"

#include <gtest/gtest.h>

#include "../shell/shell_fixture.hpp"
#include "state/app_state.hpp"

using namespace quillmark_ui::ui::pages;
using namespace quillmark_ui::ui::components::pos::order_services;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::PosError;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::auth::PosPaymentMethodConfig;
using quillmark_ui::domain::geo::GeoCityOption;
using quillmark_ui::domain::geo::GeoStateOption;
using quillmark_ui::domain::shift::ShiftState;
using quillmark_ui::infrastructure::api::orders_api::PosOrderDetailLine;
using quillmark_ui::infrastructure::task::Completion;

namespace {

Decimal dec(const char* t) {
    return Decimal::parse(t).value();
}
Uuid uuid(const char* t) {
    return Uuid::parse(t).value();
}

const Uuid order_id = uuid("0d000000-0000-4000-8000-00000000000d");
const Uuid invoice_id = uuid("1e000000-0000-4000-8000-00000000001e");
const Uuid warehouse = uuid("0a000000-0000-4000-8000-00000000000a");
const Uuid shift = uuid("5a000000-0000-4000-8000-00000000005a");

PosCashierIdentity cashier(bool allowed = true) {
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

PosOrderSummary summary(const char* seller) {
    PosOrderSummary s;
    s.sales_order_id = order_id;
    s.order_number = "OV-0007";
    s.customer_name = "Ana Ruiz";
    s.total = dec("23800");
    s.seller_name = seller;
    return s;
}

PosOrderDetail detail() {
    PosOrderDetail o;
    o.sales_order_id = order_id;
    o.order_number = "OV-0007";
    o.customer_name = "Ana Ruiz";
    o.customer_department = "Antioquia";
    o.customer_city = "Medellín";
    o.total = dec("23800");
    o.lines = {PosOrderDetailLine{uuid("c0ffee00-0000-4000-8000-000000000001"), "Café molido", dec("2"),
                                  dec("11900"), dec("23800")}};
    return o;
}

template <class T>
Task<T> answer(T value) {
    co_return value;
}
Task<void> nothing() {
    co_return;
}
template <class T>
Task<T> held(Completion<T> c) {
    co_return co_await c;
}

struct Fake {
    Result<std::vector<PosOrderSummary>> pending = std::vector<PosOrderSummary>{summary("   ")};
    Result<std::vector<FulfilledOrderSummary>> fulfilled = std::vector<FulfilledOrderSummary>{};
    std::vector<CivilDate> pending_days;
    int fulfilled_calls = 0;
    std::vector<FulfillCall> fulfil_calls;
    std::optional<Completion<Result<FulfillOrderResponse>>> fulfil_answer;
    std::vector<std::string> state_queries, city_queries;
};

OrderServices services(std::shared_ptr<Fake> f) {
    return OrderServices{
        [] { return nothing(); },
        [] { return answer(std::optional<Uuid>(shift)); },
        [f](CivilDate day) {
            f->pending_days.push_back(day);
            return answer(f->pending);
        },
        [f](std::optional<CivilDate>, std::optional<Uuid>, std::optional<Uuid>) {
            ++f->fulfilled_calls;
            return answer(f->fulfilled);
        },
        [](Uuid) { return answer(Result<PosOrderDetail>(detail())); },
        [](Uuid, FulfilledOrderSummary) { return answer(Result<void>{}); },
        [] {
            return answer(Result<std::vector<quillmark_ui::domain::product::CatalogProduct>>(
                std::vector<quillmark_ui::domain::product::CatalogProduct>{}));
        },
        [f](FulfillCall call) {
            f->fulfil_calls.push_back(call);
            f->fulfil_answer.emplace();
            return held(*f->fulfil_answer);
        },
        [f](std::string q) {
            f->state_queries.push_back(q);
            return answer(
                Result<std::vector<GeoStateOption>>(std::vector<GeoStateOption>{{"05", "Antioquia"}}));
        },
        [f](std::string state, std::string q) {
            f->city_queries.push_back(state + ":" + q);
            return answer(Result<std::vector<GeoCityOption>>(
                std::vector<GeoCityOption>{{"05266", "Envigado", "05"}, {"05001", "Medellín", "05"}}));
        },
        [](std::string name) {
            return answer(name == "Antioquia" ? std::optional<std::string>("05") : std::nullopt);
        },
        [] {
            return CivilDate{2025, 3, 1};
        },
    };
}

class OrdersPageTest : public ShellFixture {
protected:
    void open(std::optional<PosCashierIdentity> who, ShiftState state = ShiftState::Open) {
        mount([this, who, state] {
            ctx = quillmark_ui::state::app_state::provide_pos_context();
            if (who) ctx->session.set(*who);
            ctx->shift_state.set(state);
            return PosOrdersPageBody(services(fake));
        });
    }
    void type(toolkit::dom::NodeId field, const std::string& text) {
        ASSERT_NE(field, 0u);
        toolkit::dom::EventData typed;
        typed.value = text;
        doc->dispatch(field, "input", typed);
        settle();
    }
    toolkit::dom::NodeId input_labelled(const char* aria) const {
        for (auto n : doc->find_all(doc->body(), "input"))
            if (doc->attribute(n, "aria-label") == aria) return n;
        return 0;
    }
    void open_the_order_and_pay() {
        click(doc->find_all(doc->find_all(doc->body(), "ul").at(0), "button").at(0));
        ASSERT_TRUE(shows("Despachar y cobrar $23.800"));
        click(button("Despachar y cobrar $23.800"));
        ASSERT_TRUE(shows("¿Deseas agregar una dirección de despacho?"));
    }
    FulfillOrderResponse invoiced() {
        return FulfillOrderResponse{invoice_id, "FE-0042", dec("23800"), Uuid()};
    }

    std::shared_ptr<Fake> fake = std::make_shared<Fake>();
    std::optional<quillmark_ui::state::app_state::PosContext> ctx;
};

TEST_F(OrdersPageTest, WhatIsListedDependsOnTheRegisterAndTheShift) {
    open(cashier(false));
    EXPECT_TRUE(shows("Esta caja no tiene habilitado el cobro de órdenes desde el POS."));
    EXPECT_TRUE(fake->pending_days.empty());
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
    EXPECT_EQ(fake->pending_days.back(), (CivilDate{2025, 2, 28}));

    click(button("Facturadas"));
    EXPECT_TRUE(shows("OV-0001 → FE-0001"));
    EXPECT_TRUE(shows("Anulada"));
    EXPECT_EQ(doc->find_all(doc->find_all(doc->body(), "ul").at(0), "button").size(),
              1u);  // one print button

    fake->pending = tl::unexpected(PosError::network("sin red"));
    click(button("Pendientes"));
    EXPECT_TRUE(shows("Sin conexión o error de red: sin red"));
}

TEST_F(OrdersPageTest, NoAddressFulfilsWithPaymentAndOpensTheReceipt) {
    open(cashier());
    open_the_order_and_pay();
    click(button("No"));
    ASSERT_EQ(fake->fulfil_calls.size(), 1u);
    const auto& call = fake->fulfil_calls[0];
    EXPECT_EQ(call.order_id, order_id);
    EXPECT_EQ(call.warehouse_id, warehouse);
    EXPECT_EQ(call.shift_id, shift);
    EXPECT_EQ(call.address, std::nullopt);
    EXPECT_FALSE(call.update_customer_shipping);
    ASSERT_EQ(call.drafts.size(), 1u);
    EXPECT_EQ(call.drafts[0].amount, dec("23800"));
    EXPECT_EQ(call.drafts[0].received_amount, std::optional<Decimal>(dec("23800")));
    EXPECT_TRUE(shows("Procesando…"));

    fake->fulfil_answer->set(invoiced());
    settle();
    ASSERT_TRUE(ctx->receipt_snapshot.get_untracked().has_value());
    EXPECT_TRUE(shows("Orden despachada y facturada."));
    EXPECT_FALSE(shows("¿Deseas agregar"));
}

TEST_F(OrdersPageTest, ALateSuccessAfterClosingStillShowsTheReceiptAndReloads) {
    open(cashier());
    open_the_order_and_pay();
    click(button("No"));
    auto before = fake->pending_days.size();
    click(doc->find_by_text(doc->body(), "button", "×"));  // closed while the request is out
    EXPECT_FALSE(shows("Despachar y cobrar $23.800"));

    fake->fulfil_answer->set(invoiced());
    settle();
    EXPECT_TRUE(ctx->receipt_snapshot.get_untracked().has_value());
    EXPECT_EQ(fake->pending_days.size(), before + 1);
    EXPECT_GE(fake->fulfilled_calls, 1);
    EXPECT_TRUE(shows("Orden despachada y facturada."));
}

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
    EXPECT_EQ(fake->city_queries.back(), "05:Envi");
    EXPECT_TRUE(shows("Cód. 05266"));
    click(doc->find_by_text(doc->body(), "button", "EnvigadoCód. 05266"));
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
