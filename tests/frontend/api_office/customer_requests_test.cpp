// Customer search and creation, credit balance, layaways and geography lookups.
#include <functional>

#include "infrastructure/api/credit_balance_api.hpp"
#include "infrastructure/api/customers_api.hpp"
#include "infrastructure/api/geo_api.hpp"
#include "infrastructure/api/layaway_api.hpp"
#include "office_harness.hpp"

namespace customer_requests_test {

namespace {

using namespace office;
using namespace quillmark_ui::infrastructure::api;
using fakes::run_now;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;
using quillmark_ui::domain::geo::GeoStateOption;
using quillmark_ui::domain::layaway::CompleteSalesLayawayRequest;
using quillmark_ui::domain::layaway::CreateSalesLayawayRequest;
using quillmark_ui::domain::layaway::SalesLayawayDepositRequest;
using quillmark_ui::domain::layaway::SalesLayawayDetail;

// Pins what the customer, credit balance, layaway and geography calls send and return, with a fake
// transport in place of the network. One test compares the method, URL and body of each request,
// and a second feeds scripted answers and compares the outcomes. A third covers turning a
// department name into its code, and the last clears the base address and expects an error with no
// request. In the first two, each table row gets its own fakes::Env, so recorded requests and
// queued replies cannot leak from one row to the next.
const char* const kLayaway = R"({"salesLayawayId":"66666666-6666-4666-8666-666666666666",
 "tenantId":"77777777-7777-4777-8777-777777777777","customerId":"33333333-3333-4333-8333-333333333333",
 "layawayDate":"2025-03-07T10:00:00Z","status":0,"totalAmount":"100","amountPaid":"20"})";

// Sets the name alone and leaves the other fields at their defaults, which is enough where the
// answer is checked and not the body sent.
quillmark_ui::domain::customer::NewCustomer named(const char* name) {
    quillmark_ui::domain::customer::NewCustomer c;
    c.name = name;
    return c;
}

// Leaves advance_date at its default; the test that compares the body sets it afterwards.
SalesLayawayDepositRequest deposit_of(Decimal amount) {
    SalesLayawayDepositRequest d;
    d.amount = amount;
    d.pos_payment_method_id = kOther;
    return d;
}

// Each row gives a call and the exact request it must produce. The results are discarded: every
// row gets the same "[]" answer, which need not suit a call that expects an object.
TEST(CustomerRequests, RequestsSentForTheirInputs) {
    // Three fields are set and the expected body has exactly three keys, so unset fields must be
    // left out and not sent as null.
    quillmark_ui::domain::customer::NewCustomer customer;
    customer.name = "Ana";
    customer.identification_type = "CC";
    customer.identification = "123";
    // The line sets only the variant, quantity and unit price. The body still carries subTotal and
    // lineTotal as "0", so the amounts are sent as they stand and not worked out from 1 x 100.
    CreateSalesLayawayRequest layaway;
    layaway.customer_id = kCustomer;
    SalesLayawayDetail detail;
    detail.product_variant_id = kOther;
    detail.quantity = Decimal(1);
    detail.unit_price = Decimal(100);
    layaway.details = {detail};
    SalesLayawayDepositRequest deposit = deposit_of(Decimal(20));
    // The dereference needs a valid civil date, as this one is. It has to appear in the body as
    // 2025-03-07T10:00:00Z.
    deposit.advance_date = *DateTime::from_civil(2025, 3, 7, 10, 0, 0);
    using Call = std::function<void(http_client::ApiEnv)>;
    struct Case {
        const char* name;
        // Some rows capture customer, layaway and deposit by reference; those locals are declared
        // before the table and outlive the loop that runs it.
        Call call;
        const char* method;
        std::string url;
        // nullopt means that no body may be sent. That differs from the "{}" of the complete row,
        // where an empty object is the body.
        std::optional<std::string> body;
    };
    // The URLs fix which inputs are trimmed and how they are encoded. The state code " 05 " is
    // sent as 05, but the country " CO" keeps its blank and becomes %20CO. The customer search
    // leaves the apostrophe and parentheses as they are, while the city search writes parentheses
    // as %28 and %29, so the two cannot share one encoder without changing a URL.
    const std::vector<Case> cases = {
        {"search",
         [](auto env) { (void)run_now(customers_api::search_customers(env, "  Ana & Luis's (ñ) ", 20)); },
         "GET", "http://shop.test/api/tenant/pos-customers/search?q=Ana%20%26%20Luis's%20(%C3%B1)&take=20",
         std::nullopt},
        {"create customer", [&](auto env) { (void)run_now(customers_api::create_customer(env, customer)); },
         "POST", "http://shop.test/api/tenant/pos-customers/",
         R"({"name":"Ana","identificationType":"CC","identification":"123"})"},
        {"credit balance", [](auto env) { (void)run_now(credit_balance_api::fetch_balance(env, kCustomer)); },
         "GET", "http://shop.test/pos/customer-credit-balance/33333333-3333-4333-8333-333333333333",
         std::nullopt},
        {"create layaway", [&](auto env) { (void)run_now(layaway_api::create(env, layaway)); }, "POST",
         "http://shop.test/pos/layaways",
         R"({"customerId":"33333333-3333-4333-8333-333333333333","details":[{"productVariantId":"55555555-5555-4555-8555-555555555555","quantity":"1","unitPrice":"100","taxRate":"0","subTotal":"0","taxAmount":"0","lineTotal":"0"}]})"},
        {"deposit", [&](auto env) { (void)run_now(layaway_api::deposit(env, kOther, deposit)); }, "POST",
         "http://shop.test/pos/layaways/55555555-5555-4555-8555-555555555555/deposit",
         R"({"amount":"20","posPaymentMethodId":"55555555-5555-4555-8555-555555555555","advanceDate":"2025-03-07T10:00:00Z"})"},
        {"complete",
         [](auto env) { (void)run_now(layaway_api::complete(env, kOther, CompleteSalesLayawayRequest{})); },
         "POST", "http://shop.test/pos/layaways/55555555-5555-4555-8555-555555555555/complete", "{}"},
        {"layaways of a customer",
         [](auto env) { (void)run_now(layaway_api::fetch_by_customer(env, kCustomer)); }, "GET",
         "http://shop.test/pos/layaways/customer/33333333-3333-4333-8333-333333333333", std::nullopt},
        {"states", [](auto env) { (void)run_now(geo_api::search_states(env, " CO", "  Bogotá D.C. ")); },
         "GET", "http://shop.test/pos/geo/states?country=%20CO&q=Bogot%C3%A1%20D.C.", std::nullopt},
        {"cities", [](auto env) { (void)run_now(geo_api::search_cities(env, "CO", " 05 ", "San José (x)")); },
         "GET", "http://shop.test/pos/geo/cities?country=CO&stateCode=05&q=San%20Jos%C3%A9%20%28x%29",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::Env f;
        // Queued before the call is made, because run_now hands back a finished result.
        f.transport->reply(200, "[]");
        c.call(f.api());
        // An ASSERT, since requests[0] must not be read when nothing was recorded. It also fails a
        // call that sends a second request.
        ASSERT_EQ(f.transport->requests.size(), 1u);
        EXPECT_EQ(f.transport->requests[0].method, c.method);
        EXPECT_EQ(f.transport->requests[0].url, c.url);
        EXPECT_EQ(f.transport->requests[0].body, c.body);
    }
    // A query of blanks only succeeds with an empty list and sends nothing, so no reply is queued
    // here.
    fakes::Env blank;
    auto none = run_now(customers_api::search_customers(blank.api(), " \t ", 20));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(blank.transport->requests.empty());
}

// For lists the number in ok is the count of entries, and for a single object it is 1. A blank
// body is therefore ok(0) for a list but unreadable where an object has to come back.
TEST(CustomerRequests, OutcomeOfEachAnswer) {
    using Call = std::function<Outcome(http_client::ApiEnv)>;
    // The query must not be blank: a blank one is answered without a request, and the scripted
    // reply would go unread.
    const Call search = [](auto env) {
        return outcome(run_now(customers_api::search_customers(env, "ana", 20)));
    };
    const Call create = [](auto env) {
        return outcome(run_now(customers_api::create_customer(env, named("Ana"))));
    };
    const Call balance = [](auto env) {
        return outcome(run_now(credit_balance_api::fetch_balance(env, kCustomer)));
    };
    const Call deposit = [](auto env) {
        return outcome(run_now(layaway_api::deposit(env, kOther, deposit_of(Decimal(1)))));
    };
    const Call list = [](auto env) {
        return outcome(run_now(layaway_api::fetch_by_customer(env, kCustomer)));
    };
    const Call states = [](auto env) { return outcome(run_now(geo_api::search_states(env, "CO", "an"))); };
    const Call cities = [](auto env) {
        return outcome(run_now(geo_api::search_cities(env, "CO", "05", "me")));
    };
    // An id and a name are enough for a readable customer; the row with the name alone is the
    // unreadable case.
    const std::string summary = R"({"id":"33333333-3333-4333-8333-333333333333","name":"Ana"})";
    struct Case {
        const char* name;
        Call call;
        // Status 0 plays a request that got no answer, and its text becomes the text of the
        // Network error.
        Reply reply;
        Outcome want;
    };
    // Creation accepts 200 and 201, but 204 is an Http error because it brings no customer back.
    // Error bodies pass through whole: the 409 keeps its raw JSON and not just the message inside.
    // A 401 has a kind of its own, Unauthorized.
    const std::vector<Case> cases = {
        {"search: blank", search, {200, " "}, ok(0)},
        {"search: two", search, {200, "[" + summary + "," + summary + "]"}, ok(2)},
        {"search: 401", search, {401, ""}, err(Kind::Unauthorized)},
        {"create: 201", create, {201, summary}, ok(1)},
        {"create: 200", create, {200, summary}, ok(1)},
        {"create: 204 is a failure", create, {204, ""}, err(Kind::Http, 204, "")},
        {"create: 409",
         create,
         {409, R"({"message":"Ya existe"})"},
         err(Kind::Http, 409, R"({"message":"Ya existe"})")},
        {"create: 401", create, {401, ""}, err(Kind::Unauthorized)},
        {"create: unreadable", create, {201, R"({"name":"Ana"})"}, unreadable()},
        {"create: offline", create, {0, "Failed to fetch"}, err(Kind::Network, 0, "Failed to fetch")},
        {"balance", balance, {200, R"({"totalAvailable":"5","advances":[],"memos":[]})"}, ok(1)},
        {"balance: blank", balance, {200, ""}, unreadable()},
        {"balance: 500", balance, {500, "x"}, err(Kind::Http, 500, "x")},
        {"deposit", deposit, {200, kLayaway}, ok(1)},
        {"deposit: blank", deposit, {200, ""}, unreadable()},
        {"deposit: 400", deposit, {400, "Monto"}, err(Kind::Http, 400, "Monto")},
        {"list: blank", list, {200, ""}, ok(0)},
        {"list: one", list, {200, std::string("[") + kLayaway + "]"}, ok(1)},
        {"states: blank", states, {200, " "}, ok(0)},
        {"states: bad", states, {200, R"([{"code":"05"}])"}, unreadable()},
        {"cities: one", cities, {200, R"([{"code":"05001","name":"Medellín","state_code":"05"}])"}, ok(1)},
        {"cities: blank", cities, {200, ""}, ok(0)},
    };
    for (const auto& c : cases) {
        fakes::Env f;
        script(f, c.reply);
        // The row name goes along to tell failures apart, as this loop sets no SCOPED_TRACE.
        expect_outcome(c.call(f.api()), c.want, c.name);
    }
}

// pick_state_code matches against a list it is given, while resolve_state_code fetches the list
// first and then picks from it.
TEST(CustomerRequests, StateCodeOfADepartmentName) {
    // The names overlap on purpose of the cases: "an" occurs in Antioquia, Santander and Norte de
    // Santander, and "santander" in the last two.
    const std::vector<GeoStateOption> states = {
        {"05", "Antioquia"}, {"11", "Bogotá D.C."}, {"25", "Cundinamarca"},       {"50", "Meta"},
        {"70", "Sucre"},     {"68", "Santander"},   {"54", "Norte de Santander"}, {"91", "ÁMAZONAS"}};
    struct Case {
        const char* name;
        // nullopt stands for no match and for an ambiguous one alike, so a caller cannot tell the
        // two apart.
        std::optional<std::string> code;
    };
    const std::vector<Case> cases = {
        {"santander", "68"},   // equal except for case, although another name contains it
        {"norte", "54"},       // contained in one name only
        {"an", std::nullopt},  // contained in several, equal to none
        {"bogotá", "11"},      // contained, with an accent
        {"ámazonas", "91"},    // lowercased beyond ASCII
        {"valle", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(geo_api::pick_state_code(states, c.name), c.code) << c.name;

    // The calls below share this Env, so the request count runs on across them and shows which
    // ones reached the transport.
    fakes::Env f;
    // Both names contain the text, so "68" comes out only if an equal name is taken before several
    // matches are judged ambiguous.
    f.transport->reply(200,
                       R"([{"code":"68","name":"Santander"},{"code":"54","name":"Norte de Santander"}])");
    EXPECT_EQ(run_now(geo_api::resolve_state_code(f.api(), "CO", "  santander ")), "68");
    EXPECT_EQ(f.transport->requests.at(0).url, "http://shop.test/pos/geo/states?country=CO&q=santander");
    // A failed lookup also ends as nullopt; the error of the search does not reach the caller.
    f.transport->reply(500, "x");
    EXPECT_EQ(run_now(geo_api::resolve_state_code(f.api(), "CO", "santander")), std::nullopt);
    EXPECT_EQ(run_now(geo_api::resolve_state_code(f.api(), "CO", "   ")), std::nullopt);
    // Still the first lookup and the failed one: the blank name must not cost a request.
    EXPECT_EQ(f.transport->requests.size(), 2u);
    // With no address the result is nullopt again, where search_states itself returns an error
    // with a text.
    f.base = "";
    EXPECT_EQ(run_now(geo_api::resolve_state_code(f.api(), "CO", "santander")), std::nullopt);
    EXPECT_EQ(f.transport->requests.size(), 2u);
}

TEST(CustomerRequests, MissingServerAddressSendsNothing) {
    fakes::Env f;
    // Cleared before api() is called, so env is built without an address.
    f.base = "";
    auto env = f.api();
    const char* layaways = "Configura la URL del BFF para consultar apartados.";
    struct Case {
        // Holds a finished outcome: the calls run one after another while the table is being
        // built.
        Outcome got;
        const char* text;
    };
    // The customer search gets an empty query here. The error, in place of an empty list, shows
    // that the address is checked before the query is.
    const std::vector<Case> cases = {
        {outcome(run_now(customers_api::search_customers(env, "", 20))),
         "Configura la URL del BFF para buscar clientes."},
        {outcome(run_now(customers_api::create_customer(env, named("A")))),
         "Configura la URL del BFF para crear clientes."},
        {outcome(run_now(credit_balance_api::fetch_balance(env, kCustomer))),
         "Configura la URL del BFF para consultar saldo a favor."},
        {outcome(run_now(layaway_api::create(env, CreateSalesLayawayRequest{}))), layaways},
        {outcome(run_now(layaway_api::deposit(env, kOther, SalesLayawayDepositRequest{}))), layaways},
        {outcome(run_now(layaway_api::complete(env, kOther, CompleteSalesLayawayRequest{}))), layaways},
        {outcome(run_now(layaway_api::fetch_by_customer(env, kCustomer))), layaways},
        {outcome(run_now(geo_api::search_states(env, "CO", "a"))),
         "Configura la URL del BFF para buscar departamentos."},
        {outcome(run_now(geo_api::search_cities(env, "CO", "05", "a"))),
         "Configura la URL del BFF para buscar ciudades."},
    };
    for (const auto& c : cases) expect_outcome(c.got, err(Kind::Message, 0, c.text), c.text);
    // Checked once for the whole table, as the rows share one transport.
    EXPECT_TRUE(f.transport->requests.empty());
}

}  // namespace

}  // namespace customer_requests_test
