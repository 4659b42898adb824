// Publishing the active tab as a sales order: the checks in order, the body sent, and the
// tab kept open when the server already had the order.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "application/order_service.hpp"
#include "domain/auth.hpp"
#include "services_harness.hpp"

namespace order_service_test {

namespace {

using namespace fakes;
using quillmark_ui::application::order_service::OrderService;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::domain::customer::CustomerDraft;
using quillmark_ui::infrastructure::storage::parked_store::ParkedSale;

// Every test starts with a cashier signed in on a register in order mode, with exactly one allowed
// warehouse. The tests then change a tab or the session, make the tab active and submit it. The
// sign-in has to follow the base SetUp, because that call rebuilds the page signed out.
class OrderTest : public ServicesHarness {
public:
    void SetUp() override {
        ServicesHarness::SetUp();
        PosCashierIdentity who;
        who.display_name = "Marta";
        who.register_id = uuid_n(81);
        who.register_mode = "Order";
        who.allowed_warehouse_ids = {uuid_n(82)};
        env.ctx.session.sign_in(who);
    }
    // The ids are fixed, so each call describes the same tab (id 100) on shift 200, the default id
    // of open_shift. Storing it again in a later pass therefore replaces the tab and does not add
    // a second one.
    ParkedSale make_tab() {
        ParkedSale tab;
        tab.id = uuid_n(100);
        tab.shift_id = uuid_n(200);
        CartLine l;
        l.product.id = uuid_n(60);
        l.product.name = "Silla";
        l.product.unit_price = dec("119");
        l.product.iva_percent = dec("19");
        l.quantity = dec("1");
        tab.cart.lines.push_back(l);
        tab.customer = CustomerDraft{uuid_n(9), "Ana", std::nullopt};
        return tab;
    }
    // Puts the tab in the parked store and on the page, since submit_active_tab receives only the
    // environment and must find the tab there. Edits to the caller's copy after this call are not
    // passed on.
    void activate(const ParkedSale& tab) {
        auto stored = env.parked_store->upsert(tab);
        (void)run(std::move(stored));
        env.ctx.tabs.show_loaded({tab});
    }
    bool tab_open(const Uuid& id) {
        for (const auto& t : env.ctx.tabs.all().get_untracked())
            if (t.id == id) return true;
        return false;
    }
    // The flag is written as a bare JSON boolean, while the total is quoted text that the test
    // compares as a decimal.
    std::string answer(bool existed) {
        return R"({"salesOrderId":")" + uuid_n(61).to_string() + R"(","orderNumber":"OV-3","total":"119",)" +
               R"("alreadyExisted":)" + (existed ? "true" : "false") + "}";
    }
};

// The first three cases also leave the shift closed, so they break two rules at once. Getting
// their own message and not the shift message shows that the cart, session and mode checks come
// before the shift check.
TEST_F(OrderTest, ChecksRunInOrder) {
    struct Case {
        std::string expected;
        std::function<void(ParkedSale&, OrderTest&)> edit;
        bool shift_open = true;
    };
    const std::vector<Case> cases = {
        {"La cuenta está vacía.", [](ParkedSale& t, OrderTest&) { t.cart.lines.clear(); }, false},
        {"No hay sesión de cajero.", [](ParkedSale&, OrderTest& t) { t.env.ctx.session.sign_out(); }, false},
        {"Esta caja no está en modo orden de venta.",
         [](ParkedSale&, OrderTest& t) {
             // This is a copy of the identity, so the new mode takes effect only when the copy is
             // signed in again.
             auto who = *t.env.ctx.session.cashier().get_untracked();
             who.register_mode = "pos";
             t.env.ctx.session.sign_in(who);
         },
         false},
        {"No hay un turno abierto. Abra un turno antes de cobrar.", [](ParkedSale&, OrderTest&) {}, false},
        {"Seleccione un cliente o Consumidor final antes de publicar.",
         [](ParkedSale& t, OrderTest&) {
             // A label made only of spaces counts as no customer, so the case gets the "choose a
             // customer" message.
             t.customer.reset();
             t.customer_label = " ";
         }},
        {"Seleccione el cliente en la lista o créelo con «+ Crear cliente».",
         [](ParkedSale& t, OrderTest&) {
             // A name typed without an id is refused here. The next test sends "Consumidor Final"
             // without an id and it is accepted.
             t.customer = CustomerDraft{std::nullopt, "Pedro", std::nullopt};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The test framework has already run SetUp once; running it again gives each case its own
        // session, stores and request list.
        SetUp();
        if (c.shift_open) open_shift();
        auto tab = make_tab();
        // The edit must come before activate, or changes to the tab would stay in the local copy.
        c.edit(tab, *this);
        activate(tab);
        auto result = run(OrderService::submit_active_tab(env));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().display(), c.expected);
        // An empty list shows that the refusal was decided locally, before anything was sent.
        EXPECT_TRUE(net.transport->requests.empty());
        TearDown();
    }
}

TEST_F(OrderTest, APublishedOrderClosesItsTabUnlessTheServerHadIt) {
    const auto shift = open_shift();
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed);
        auto tab = make_tab();
        tab.customer = CustomerDraft{std::nullopt, "Consumidor Final", std::nullopt};  // no id needed
        activate(tab);
        // Clearing the list makes requests.at(0) below the request of this pass and not that of
        // the previous one.
        net.transport->requests.clear();
        net.transport->reply(201, answer(existed));
        auto result = run(OrderService::submit_active_tab(env));
        ASSERT_TRUE(result.has_value()) << result.error().display();
        EXPECT_EQ(result->order_number, "OV-3");
        EXPECT_EQ(result->sales_order_id, uuid_n(61));
        EXPECT_EQ(result->total, dec("119"));
        EXPECT_EQ(result->already_existed, existed);
        EXPECT_EQ(tab_open(tab.id), existed);
        const auto& body = *net.transport->requests.at(0).body;
        // The expected text stops before the closing quote, which is enough because a printed id
        // has a fixed length.
        EXPECT_NE(body.find(R"("localId":")" + result->local_id.to_string()), std::string::npos);
        EXPECT_NE(body.find(R"("shiftId":")" + shift.id.to_string()), std::string::npos);
        // The tab names no warehouse; 82 is the one warehouse the signed-in cashier is allowed.
        EXPECT_NE(body.find(R"("warehouseId":")" + uuid_n(82).to_string()), std::string::npos);
        EXPECT_NE(body.find(R"("registerId":")" + uuid_n(81).to_string()), std::string::npos);
        EXPECT_EQ(body.find("notes"), std::string::npos);  // the walk-in customer has none
    }
}

}  // namespace

}  // namespace order_service_test
