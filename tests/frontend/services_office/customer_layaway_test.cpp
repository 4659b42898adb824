// Customers (debounced search, creation, the cache) and layaways (the order of their
// checks, the amounts of each line, the deposit limits).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../services_sale/services_harness.hpp"
#include "application/customer_service.hpp"
#include "application/layaway_service.hpp"
#include "common/json/json.hpp"
#include "domain/auth.hpp"

namespace customer_layaway_test {

namespace {

using namespace fakes;
using quillmark_ui::application::customer_service::CustomerService;
using quillmark_ui::application::debounced_search::DebouncedSearch;
using quillmark_ui::application::layaway_service::layaway_detail;
using quillmark_ui::application::layaway_service::LayawayService;
using quillmark_ui::domain::auth::PosCashierIdentity;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::domain::customer::NewCustomer;
using quillmark_ui::infrastructure::task::start;

// Builds the search answer as a JSON array of id and name pairs. The opening bracket makes the
// length 1, so a length above 1 means that an entry is already there and a comma is due; an empty
// list gives "[]". Names go in unescaped, so a quote or backslash in one would break the JSON.
std::string customers_json(std::initializer_list<std::pair<int, const char*>> list) {
    std::string out = "[";
    for (const auto& [n, name] : list) {
        if (out.size() > 1) out += ",";
        out +=
            R"({"id":")" + uuid_n(static_cast<std::uint8_t>(n)).to_string() + R"(","name":")" + name + "\"}";
    }
    return out + "]";
}

// Reads the cache directly, without going through the service, so a test sees what a call left
// behind. A missing customer gives nullopt, which stays distinct from one cached under an empty
// name.
std::optional<std::string> cached_name(const AppEnv& env, std::uint8_t n) {
    auto& cache = *env.customer_cache;
    auto it = cache.by_id.find(uuid_n(n));
    if (it == cache.by_id.end()) return std::nullopt;
    return it->second.name;
}

class CustomerTest : public ServicesHarness {};

// The three calls share one DebouncedSearch, which is how a later call supersedes an earlier one.
// They start at 0, 100 and 200 ms, each inside the 250 ms delay of the one before.
TEST_F(CustomerTest, TypingWithinTheDelayAsksTheServerOnceForTheLastText) {
    using std::chrono::milliseconds;
    auto search = DebouncedSearch::new_arc();
    auto a = start(CustomerService::search_debounced(search, env, "a"));
    loop->advance(milliseconds(100));
    auto b = start(CustomerService::search_debounced(search, env, "an"));
    loop->advance(milliseconds(100));
    // The answer is queued before the last call starts, because the request goes out while the
    // clock advances below.
    net.transport->reply(200, customers_json({{1, "Ana"}}));
    auto c = start(CustomerService::search_debounced(search, env, " ana"));
    // Moves the clock from 200 to 450 ms. The first two calls would have been due at 250 and 350
    // ms, so this step also passes their deadlines, and still just one request may leave.
    loop->advance(milliseconds(250));
    loop->run_until_idle();
    // The outer optional tells whether the call was still the latest; the inner result tells
    // whether the request worked. A superseded call yields an empty outer optional and not an
    // error.
    EXPECT_FALSE(a.await_resume()->has_value());
    EXPECT_FALSE(b.await_resume()->has_value());
    auto found = c.await_resume();
    ASSERT_TRUE(found.has_value() && found->has_value());
    ASSERT_EQ(net.transport->requests.size(), 1u);
    // The leading space of " ana" is gone from the query, so the text is trimmed before it is
    // sent.
    EXPECT_NE(net.transport->requests[0].url.find("q=ana&take=20"), std::string::npos);
    EXPECT_EQ(cached_name(env, 1), "Ana");
}

TEST_F(CustomerTest, ALateAnswerIsDroppedButItsCustomersAreCached) {
    using std::chrono::milliseconds;
    auto search = DebouncedSearch::new_arc();
    // Holding the transport leaves the request in flight until finish() is called, which gives the
    // newer search time to start in between.
    net.transport->hold = true;
    auto slow = start(CustomerService::search_debounced(search, env, "lu"));
    loop->advance(milliseconds(250));
    ASSERT_EQ(net.transport->requests.size(), 1u);
    // Starting the second search is enough to make the first one stale, even though its own delay
    // has not run out and it has sent nothing.
    auto newer = start(CustomerService::search_debounced(search, env, "luis"));
    http::TransportAnswer answer;
    answer.status = 200;
    answer.body = customers_json({{2, "Luis"}, {3, "Lucía"}});
    net.transport->finish(answer);
    loop->run_until_idle();
    ASSERT_TRUE(slow.is_set());
    // The caller gets no list, so old results cannot replace those of newer text, but the
    // customers in the answer are real and are kept in the cache.
    EXPECT_FALSE(slow.await_resume()->has_value());
    EXPECT_EQ(cached_name(env, 2), "Luis");
    EXPECT_EQ(cached_name(env, 3), "Lucía");
    // The clock has not moved since the newer search began, so it is still waiting out its delay.
    EXPECT_FALSE(newer.is_set());
}

TEST_F(CustomerTest, CreatingValidatesFirstAndCachesTheAnswer) {
    NewCustomer nameless;
    // A name of spaces counts as missing. The empty request list below shows that the refusal
    // happens before the server is asked.
    nameless.name = " ";
    auto refused = run(CustomerService::create(env, nameless));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().display(), "El nombre es obligatorio.");
    EXPECT_TRUE(net.transport->requests.empty());

    NewCustomer ana;
    ana.name = "Ana";
    net.transport->reply(201,
                         R"({"id":")" + uuid_n(4).to_string() + R"(","name":"Ana","identification":"123"})");
    auto created = run(CustomerService::create(env, ana));
    ASSERT_TRUE(created.has_value()) << created.error().display();
    EXPECT_EQ(cached_name(env, 4), "Ana");
    // The draft takes its label from the customer's name and carries the id and identification
    // over from the server's answer.
    auto draft = CustomerService::to_draft(*created);
    EXPECT_EQ(draft.id, uuid_n(4));
    EXPECT_EQ(draft.label, "Ana");
    EXPECT_EQ(draft.identification, "123");
}

// The price includes VAT: 119 at 19 percent is 100 net plus 19 of tax. Amounts are text so that
// they reach Decimal exactly.
CartLine line_of(const char* price, const char* qty, const char* iva = "19") {
    CartLine l;
    l.product.id = uuid_n(60);
    l.product.name = "Silla";
    l.product.sku = "SI-1";
    l.product.unit_price = dec(price);
    l.product.iva_percent = dec(iva);
    // Selling without stock is allowed by default, so the stock check stays out of the way unless
    // a test turns this off and sets a stock.
    l.product.allow_sell_without_stock = true;
    l.quantity = dec(qty);
    return l;
}

class LayawayTest : public ServicesHarness {
protected:
    // Signs in a cashier who may create layaways and has one warehouse, the one expected in the
    // request body. The table test calls this again for each case, which undoes a sign-out or a
    // changed register mode left by the case before.
    void SetUp() override {
        ServicesHarness::SetUp();
        PosCashierIdentity who;
        who.user_id = uuid_n(80);
        who.display_name = "Marta";
        who.register_id = uuid_n(81);
        who.allows_layaway = true;
        who.allowed_warehouse_ids = {uuid_n(82)};
        env.ctx.session.sign_in(who);
    }
    Uuid customer = uuid_n(9);
    Uuid method = uuid_n(10);
};

// A fixed answer shared by creation, deposit and completion. Its amounts stay 238 and 50 whatever
// was sent, so the tests check the request and the success, not these figures.
std::string layaway_json() {
    return R"({"salesLayawayId":")" + uuid_n(90).to_string() + R"(","tenantId":")" + uuid_n(91).to_string() +
           R"(","customerId":")" + uuid_n(9).to_string() +
           R"(","layawayDate":"2025-03-07T10:00:00Z","status":0,"totalAmount":"238","amountPaid":"50"})";
}

TEST_F(LayawayTest, ChecksRunInOrder) {
    struct Case {
        const char* expected;
        // Receives the arguments of create_from_cart by reference, so a case can spoil one of
        // them, and the fixture, so it can change the session instead.
        std::function<void(Uuid&, std::string&, std::vector<CartLine>&, Decimal&, Uuid&, LayawayTest&)> edit;
        bool shift_open = true;
    };
    using L = std::vector<CartLine>;
    // The cases follow the order of the checks. When adding a check, put its case at the matching
    // place and leave the other arguments valid, or an earlier message will come back.
    const std::vector<Case> cases = {
        // The walk-in customer is refused before anything else is looked at.
        {"No se puede crear un apartado para Consumidor Final. Seleccione un cliente identificado.",
         [](Uuid&, std::string& label, L& lines, Decimal&, Uuid&, LayawayTest&) {
             // Breaks three rules at once: walk-in label, empty cart and no open shift. Getting
             // the customer message proves that this check comes first, and the mixed capitals
             // show that the label is compared without regard to case.
             label = "CONSUMIDOR final";
             lines.clear();
         },
         false},
        {"No se puede crear un apartado para Consumidor Final. Seleccione un cliente identificado.",
         [](Uuid& c, std::string&, L&, Decimal&, Uuid&, LayawayTest&) { c = Uuid(); }},
        {"El carrito está vacío. Agregue productos para apartar.",
         [](Uuid&, std::string&, L& lines, Decimal&, Uuid&, LayawayTest&) { lines.clear(); }},
        {"El abono inicial debe ser mayor a cero.",
         [](Uuid&, std::string&, L&, Decimal& d, Uuid&, LayawayTest&) { d = dec("0.009"); }},
        {"Seleccione una forma de pago.",
         [](Uuid&, std::string&, L&, Decimal&, Uuid& m, LayawayTest&) { m = Uuid(); }},
        {"Sesión POS no disponible.",
         [](Uuid&, std::string&, L&, Decimal&, Uuid&, LayawayTest& t) { t.env.ctx.session.sign_out(); }},
        {"Esta caja no permite apartados.",
         [](Uuid&, std::string&, L&, Decimal&, Uuid&, LayawayTest& t) {
             auto who = *t.env.ctx.session.cashier().get_untracked();
             who.allows_layaway = false;
             t.env.ctx.session.sign_in(who);
         }},
        {"En modo orden no se pueden crear apartados.",
         [](Uuid&, std::string&, L&, Decimal&, Uuid&, LayawayTest& t) {
             auto who = *t.env.ctx.session.cashier().get_untracked();
             who.register_mode = "ORDER";
             t.env.ctx.session.sign_in(who);
         }},
        {"No hay turno abierto.", [](Uuid&, std::string&, L&, Decimal&, Uuid&, LayawayTest&) {}, false},
        {"Todas las líneas deben tener cantidad mayor a cero.",
         [](Uuid&, std::string&, L& lines, Decimal&, Uuid&, LayawayTest&) {
             // The bad line is added after a good one, so checking the first line alone would not
             // pass.
             lines.push_back(line_of("10", "0"));
         }},
        {"No se pueden apartar líneas en obsequio ($0). Quite el descuento o el producto.",
         [](Uuid&, std::string&, L& lines, Decimal&, Uuid&, LayawayTest&) {
             // The discount is read as a percentage here: 100 percent leaves nothing of the line,
             // while taking 100 off 238 would not.
             lines[0].discount_value = dec("100");
         }},
        {"Stock insuficiente para «Silla» (disponible 2, solicitado 3).",
         [](Uuid&, std::string&, L& lines, Decimal&, Uuid&, LayawayTest&) {
             lines[0].quantity = dec("3");
             lines[0].product.stock = dec("2");
             lines[0].product.allow_sell_without_stock = false;
         }},
        {"La línea «Silla» quedó en $0; no se puede apartar.",
         [](Uuid&, std::string&, L& lines, Decimal&, Uuid&, LayawayTest&) {
             // Two units at 0.001 make 0.002, which is zero once rounded to cents. There is no
             // discount, so the gift check lets it through and this later check has to catch it.
             lines[0].product.unit_price = dec("0.001");
         }},
        {"El abono no puede superar el total del apartado.",
         [](Uuid&, std::string&, L&, Decimal& d, Uuid&, LayawayTest&) { d = dec("238.02"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        SetUp();
        if (c.shift_open) open_shift();
        Uuid who = customer;
        std::string label = "Ana";
        std::vector<CartLine> lines = {line_of("119", "2")};
        // A valid starting value. The cases replace it with 0.009, above zero but below a cent,
        // and with 238.02, two cents above the total of 2 x 119 = 238.
        Decimal deposit = dec("50");
        Uuid pay = method;
        // Runs after the shift is opened and the valid arguments are set, so what it changes is
        // what the service sees.
        c.edit(who, label, lines, deposit, pay, *this);
        auto made = run(LayawayService::create_from_cart(env, who, label, lines, deposit, pay));
        ASSERT_FALSE(made.has_value());
        EXPECT_EQ(made.error().display(), c.expected);
        EXPECT_TRUE(net.transport->requests.empty());
        TearDown();
    }
}

TEST_F(LayawayTest, LinesAreSplitIntoNetAndVatAndTheDepositMayExceedTheTotalByACent) {
    const auto shift = open_shift();
    auto stocked = line_of("119", "2");
    stocked.product.allow_sell_without_stock = false;
    // Stock equals the quantity asked for, so the check must refuse only when the request is
    // larger than the stock.
    stocked.product.stock = dec("2");
    net.transport->reply(201, layaway_json());
    // One cent above the total of 238 is accepted, and the body below carries 238.01 as given, not
    // cut down to the total.
    auto made = run(LayawayService::create_from_cart(env, customer, "Ana", {stocked}, dec("238.01"), method));
    ASSERT_TRUE(made.has_value()) << made.error().display();

    // The whole body is compared as text, so the order of the keys and the way decimals are
    // written count too. The line splits 238 / 1.19 into 200 net and 38 VAT, which gives a net
    // unit price of 100.
    EXPECT_EQ(
        *net.transport->requests.at(0).body,
        R"({"customerId":")" + customer.to_string() + R"(","warehouseId":")" + uuid_n(82).to_string() +
            R"(","sellerId":")" + uuid_n(80).to_string() + R"(","sellerName":"Marta","posShiftServerId":")" +
            shift.id.to_string() + R"(","posRegisterId":")" + uuid_n(81).to_string() +
            R"(","details":[{"productVariantId":")" + uuid_n(60).to_string() +
            R"(","productName":"Silla","sku":"SI-1","description":"Silla","quantity":"2","unitPrice":"100",)"
            R"("taxRate":"19","subTotal":"200","taxAmount":"38","lineTotal":"238","warehouseId":")" +
            uuid_n(82).to_string() + R"("}],"initialDeposit":{"amount":"238.01","posPaymentMethodId":")" +
            method.to_string() + R"(","posShiftServerId":")" + shift.id.to_string() + R"(","warehouseId":")" +
            uuid_n(82).to_string() + R"("}})");

    // A case that does not divide evenly: 30 / 1.05 rounds to 28.57, and the tax is the remainder,
    // 30 - 28.57 = 1.43, so both parts still add up to the line. The unit price comes from the
    // rounded net, 28.57 / 3 = 9.5233; 10 / 1.05 would give 9.5238.
    auto arithmetic = layaway_detail(line_of("10", "3", "5"), uuid_n(83));
    ASSERT_TRUE(arithmetic.has_value());
    EXPECT_EQ(arithmetic->line_total, dec("30"));
    EXPECT_EQ(arithmetic->sub_total.to_string(), "28.57");
    EXPECT_EQ(arithmetic->tax_amount.to_string(), "1.43");
    EXPECT_EQ(arithmetic->unit_price.to_string(), "9.5233");
}

TEST_F(LayawayTest, DepositsNeedAnAmountAMethodAndAnOpenShift) {
    // No shift is open in these first three calls, so the amount and the method are both checked
    // before the shift.
    EXPECT_EQ(run(LayawayService::add_deposit(env, uuid_n(90), dec("0.009"), method, std::nullopt))
                  .error()
                  .display(),
              "El abono debe ser mayor a cero.");
    EXPECT_EQ(
        run(LayawayService::add_deposit(env, uuid_n(90), dec("5"), Uuid(), std::nullopt)).error().display(),
        "Seleccione una forma de pago.");
    EXPECT_EQ(
        run(LayawayService::add_deposit(env, uuid_n(90), dec("5"), method, std::nullopt)).error().display(),
        "No hay turno abierto.");
    EXPECT_TRUE(net.transport->requests.empty());

    const auto shift = open_shift();
    net.transport->reply(200, layaway_json());
    // A deposit far above the 238 of the layaway goes through, so this call does not compare it
    // with a total; it only has the layaway's id to go by.
    ASSERT_TRUE(
        run(LayawayService::add_deposit(env, uuid_n(90), dec("5000"), method, uuid_n(84))).has_value());
    EXPECT_EQ(*net.transport->requests.at(0).body, R"({"amount":"5000","posPaymentMethodId":")" +
                                                       method.to_string() + R"(","posShiftServerId":")" +
                                                       shift.id.to_string() + R"(","warehouseId":")" +
                                                       uuid_n(84).to_string() + R"("})");
    EXPECT_NE(net.transport->requests[0].url.find("/pos/layaways/" + uuid_n(90).to_string() + "/deposit"),
              std::string::npos);

    net.transport->reply(200, layaway_json());
    ASSERT_TRUE(run(LayawayService::complete(env, uuid_n(90), std::nullopt)).has_value());
    // Without a warehouse the key is left out, and the body is an empty object instead of one
    // holding null.
    EXPECT_EQ(*net.transport->requests.at(1).body, "{}");
}

}  // namespace

}  // namespace customer_layaway_test
