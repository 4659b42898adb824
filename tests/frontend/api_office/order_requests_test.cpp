// Return post and sales-order requests: bodies, lines, the orders' error rule.
#include <functional>

#include "domain/cart.hpp"
#include "infrastructure/api/orders_api.hpp"
#include "infrastructure/api/returns_api.hpp"
#include "office_harness.hpp"

namespace order_requests_test {

namespace {

using namespace office;
using namespace quillmark_ui::infrastructure::api;
using fakes::run_now;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::datetime::CivilDate;
using quillmark_ui::domain::cart::CartLine;
using quillmark_ui::domain::cart::DiscountKind;
using quillmark_ui::domain::cart::GiftIvaPayer;
using quillmark_ui::domain::customer::CustomerDraft;
using quillmark_ui::domain::customer::NewCustomer;
using quillmark_ui::domain::customer::ShippingAddressDraft;
using quillmark_ui::domain::payment::PaymentDraft;
using quillmark_ui::domain::payment::PaymentMethodKind;
using quillmark_ui::domain::return_order::PosReturnLineSubmit;
using quillmark_ui::domain::return_order::PosReturnRequest;

// The parse result is dereferenced unchecked, so pass only literals that parse. The scale of the
// text is kept: "19.00" is sent as "19.00" in the return body below, not as "19".
Decimal dec(const char* text) {
    return *Decimal::parse(text);
}

// The price already includes IVA: line("119", "19") goes on the wire as subTotal 100 plus
// taxAmount 19. Fields not set here keep CartLine's defaults, which serialise as a discountValue
// of 0 and a discountType of "%".
CartLine line(const char* price, const char* iva, const char* qty = "1") {
    CartLine l;
    l.product.id = kOther;
    l.product.name = "Café";
    l.product.unit_price = dec(price);
    l.product.iva_percent = dec(iva);
    l.quantity = dec(qty);
    return l;
}

// One accepted return is checked in full, then the same request is run against a table of answers.
// A refused return keeps its HTTP status and raw body under Kind::Http, whereas publishing,
// editing and fulfilling an order turn a refusal into Kind::Message with status 0.
TEST(ReturnRequest, BodyAndAnswers) {
    // The two empty optionals are treated differently. The request's own third member leaves no
    // key in the body, while the line's last member is sent as an explicit "taxId":null.
    PosReturnRequest request{
        kInvoice,
        kCustomer,
        std::nullopt,
        {PosReturnLineSubmit{kOther, kOther, "Café", dec("1"), dec("100"), dec("19.00"), std::nullopt}}};
    fakes::Env f;
    // The total is a JSON number here and a string in the table below, so the decoder has to take
    // both forms. The missing creditMemoNumber must read as empty and not as an error.
    f.transport->reply(
        201,
        R"({"returnId":"66666666-6666-4666-8666-666666666666","returnNumber":"DV-1","totalAmount":119})");
    auto accepted = run_now(returns_api::submit_return(f.api(), request));
    ASSERT_TRUE(accepted);
    EXPECT_FALSE(accepted->credit_memo_number);
    EXPECT_EQ(accepted->total_amount, Decimal(119));
    // ASSERT and not EXPECT, because the lines below index requests[0] and must not run if nothing
    // was sent.
    ASSERT_EQ(f.transport->requests.size(), 1u);
    EXPECT_EQ(f.transport->requests[0].url, "http://shop.test/api/tenant/pos-returns");
    // The comparison is on the exact text, so it also fixes the key order and the writing of
    // decimals as quoted strings. Reordering fields in the serialiser breaks it even if the JSON
    // means the same.
    EXPECT_EQ(
        f.transport->requests[0].body,
        R"({"salesInvoiceId":"44444444-4444-4444-8444-444444444444","customerId":"33333333-3333-4333-8333-333333333333",)"
        R"("lines":[{"salesDetailId":"55555555-5555-4555-8555-555555555555","productVariantId":"55555555-5555-4555-8555-555555555555",)"
        R"("productName":"Café","quantity":"1","unitPrice":"100","taxAmount":"19.00","taxId":null}]})");

    struct Case {
        const char* name;
        Reply reply;
        Outcome want;
    };
    // A missing creditMemoNumber is accepted but a missing returnNumber is not. A blank 200 counts
    // as unreadable, not as a success without data. For 401 the expected status is 0, since
    // Outcome carries the kind alone there.
    const std::vector<Case> cases = {
        {"with credit memo",
         {200,
          R"({"returnId":"66666666-6666-4666-8666-666666666666","returnNumber":"DV-1","totalAmount":"1","creditMemoNumber":"NC-1"})"},
         ok(1)},
        {"without number",
         {200, R"({"returnId":"66666666-6666-4666-8666-666666666666","totalAmount":"1"})"},
         unreadable()},
        {"blank", {200, ""}, unreadable()},
        {"401", {401, ""}, err(Kind::Unauthorized)},
        {"422 keeps the server's text", {422, "Cantidad excede"}, err(Kind::Http, 422, "Cantidad excede")},
        {"offline", {0, "Failed to fetch"}, err(Kind::Network, 0, "Failed to fetch")},
    };
    for (const auto& c : cases) {
        // Each case gets its own Env, so scripted answers and recorded requests cannot carry over
        // from one case to the next.
        fakes::Env g;
        script(g, c.reply);
        expect_outcome(outcome(run_now(returns_api::submit_return(g.api(), request))), c.want, c.name);
    }
    // With an empty base address the call must end in its own message before it reaches the
    // transport. No answer is scripted, and the request list is checked to be empty afterwards.
    fakes::Env none;
    none.base = "";
    expect_outcome(outcome(run_now(returns_api::submit_return(none.api(), request))),
                   err(Kind::Message, 0, "Configura la URL del BFF para registrar devoluciones."),
                   "no server");
    EXPECT_TRUE(none.transport->requests.empty());
}

TEST(OrderRequests, LineAmounts) {
    struct Case {
        const char* name;
        CartLine line;
        std::string json;
    };
    // The discount kind is left at its default, percent. Gross is 2 x 100 = 200, 10 % of it is 20,
    // and lineTotal is 180. Dividing by 1.19 gives 151.26 before tax, which leaves 28.74 as tax.
    CartLine discounted = line("100", "19", "2");
    discounted.discount_value = dec("10");
    // A fixed discount of 500 on a gross of 100 is capped: discountAmount is 100 and the totals
    // are 0 instead of negative. discountValue still reports the 500 as entered. This is also the
    // only row with a payer set, and the only one whose JSON has a giftIvaPayer key.
    CartLine overpaid = line("100", "19");
    overpaid.discount_value = dec("500");
    overpaid.discount_kind = DiscountKind::Amount;
    overpaid.gift_iva_payer = GiftIvaPayer::Customer;
    // The override replaces the product's price of 100. The unit price is sent unrounded as 80.555
    // while the totals are rounded to 80.56. Half-up and half-to-even both give 80.56, so this row
    // does not tell the two apart.
    CartLine overridden = line("100", "0");
    overridden.override_price = dec("80.555");
    // The shared start of each expected object. It ends in a comma and leaves the brace open, so
    // each row continues with "quantity" and closes the object itself.
    const std::string head =
        R"({"productVariantId":"55555555-5555-4555-8555-555555555555","description":"Café",)";
    const std::vector<Case> cases = {
        {"119 at 19 %", line("119", "19"),
         head +
             R"("quantity":"1","unitPriceWithTax":"119","taxRate":"19","subTotal":"100","taxAmount":"19","lineTotal":"119","discountValue":"0","discountType":"%","discountAmount":"0"})"},
        {"100 at 19 %", line("100", "19"),
         head +
             R"("quantity":"1","unitPriceWithTax":"100","taxRate":"19","subTotal":"84.03","taxAmount":"15.97","lineTotal":"100","discountValue":"0","discountType":"%","discountAmount":"0"})"},
        {"percent discount", discounted,
         head +
             R"("quantity":"2","unitPriceWithTax":"100","taxRate":"19","subTotal":"151.26","taxAmount":"28.74","lineTotal":"180","discountValue":"10","discountType":"%","discountAmount":"20"})"},
        {"discount above the gross keeps the line's own payer and no gift rule", overpaid,
         head +
             R"("quantity":"1","unitPriceWithTax":"100","taxRate":"19","subTotal":"0","taxAmount":"0","lineTotal":"0","discountValue":"500","discountType":"$","discountAmount":"100","giftIvaPayer":"Customer"})"},
        {"override price", overridden,
         head +
             R"("quantity":"1","unitPriceWithTax":"80.555","taxRate":"0","subTotal":"80.56","taxAmount":"0.00","lineTotal":"80.56","discountValue":"0","discountType":"%","discountAmount":"0"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto wire = orders_api::line_to_wire(c.line);
        // The conversion can fail, so its result is tested before it is dereferenced. A failed
        // ASSERT here leaves the whole test, and the rows after it are not run.
        ASSERT_TRUE(wire);
        EXPECT_EQ(quillmark_ui::core::record::to_json(*wire), c.json);
    }
}

// Runs each call against a scripted answer and compares the method, URL and body of the single
// request it sends. What the call returns is discarded here; OutcomeOfEachAnswer covers that side.
TEST(OrderRequests, RequestsSentForTheirInputs) {
    // Serialised with an explicit offset, as 2025-03-07T10:00:00+00:00. It serves as
    // clientCreatedAt when publishing and as shipmentDate when fulfilling.
    const DateTime at = *DateTime::from_civil(2025, 3, 7, 10, 0, 0);
    // The change is derived from the two amounts: 150 received less 119 due gives
    // "changeAmount":"31". The reference holds only spaces and is therefore left out of the body,
    // as is the payment method id that was never set.
    PaymentDraft cash;
    cash.id = kOther;
    cash.method_kind = PaymentMethodKind::Cash;
    cash.amount = dec("119");
    cash.received_amount = dec("150");
    cash.reference = "   ";
    // A reference with visible text is sent as typed, spaces included: " 123 ". The credit memo id
    // is set, yet the expected body has no key for it, and no receivedAmount or changeAmount
    // appears because no received amount was given.
    PaymentDraft card;
    card.id = kOther;
    card.pos_payment_method_id = kOther;
    card.method_kind = PaymentMethodKind::Card;
    card.amount = dec("1");
    card.reference = " 123 ";
    card.credit_memo_id = kOther;
    // The same blank rule applies to address fields: the city of two spaces is dropped, while "
    // Calle 1 " keeps its outer spaces. Each remaining field becomes its own top-level key in the
    // fulfil body instead of a nested object.
    ShippingAddressDraft address;
    address.address = " Calle 1 ";
    address.city = "  ";
    address.department = "Antioquia";
    address.contact_email = "a@b.co";
    // Passed beside a draft that has no id, which is the case that produces customerInline.
    NewCustomer fresh;
    fresh.name = "Nuevo";
    fresh.phone = "300";
    using Call = std::function<void(http_client::ApiEnv)>;
    struct Case {
        const char* name;
        Call call;
        const char* method;
        std::string url;
        // Empty means that the request has no body at all, as expected for the GET calls. An empty
        // string would not compare equal to it.
        std::optional<std::string> body;
    };
    // Publishing and editing must send the same line JSON, so both expectations are built from
    // this one fragment. The amounts are those of line("119", "19"): 100 before tax plus 19 tax.
    const std::string lines =
        R"("lines":[{"productVariantId":"55555555-5555-4555-8555-555555555555","description":"Café","quantity":"1","unitPriceWithTax":"119","taxRate":"19","subTotal":"100","taxAmount":"19","lineTotal":"119","discountValue":"0","discountType":"%","discountAmount":"0"}])";
    // A draft with an id is sent as customerId and its name is not sent; without an id the new
    // customer goes inline. Empty optionals such as notes, register and warehouse leave no key. In
    // the fulfil calls the ids after env become, in order, the order in the URL, warehouseId,
    // shiftId and fulfillLocalId. Filters join the query only when set, in the order date,
    // shiftId, salesOrderId, and with none set there is no question mark.
    const std::vector<Case> cases = {
        {"publish with chosen customer",
         [&](auto env) {
             CustomerDraft chosen{kCustomer, "Ana", std::nullopt};
             (void)run_now(orders_api::create_pos_order(env, kInvoice, kShift, at, {line("119", "19")},
                                                        chosen, std::nullopt, std::nullopt, kOther,
                                                        kRegister));
         },
         "POST", "http://shop.test/pos/orders",
         R"({"localId":"44444444-4444-4444-8444-444444444444","shiftId":"11111111-1111-4111-8111-111111111111","warehouseId":"55555555-5555-4555-8555-555555555555","clientCreatedAt":"2025-03-07T10:00:00+00:00","customerId":"33333333-3333-4333-8333-333333333333",)" +
             lines + R"(,"registerId":"22222222-2222-4222-8222-222222222222"})"},
        {"publish with a new customer and notes",
         [&](auto env) {
             (void)run_now(orders_api::create_pos_order(env, kInvoice, kShift, at, {line("119", "19")},
                                                        CustomerDraft{std::nullopt, "Nuevo", std::nullopt},
                                                        fresh, "urgente", std::nullopt, std::nullopt));
         },
         "POST", "http://shop.test/pos/orders",
         R"({"localId":"44444444-4444-4444-8444-444444444444","shiftId":"11111111-1111-4111-8111-111111111111","clientCreatedAt":"2025-03-07T10:00:00+00:00","customerInline":{"name":"Nuevo","phone":"300"},)" +
             lines + R"(,"notes":"urgente"})"},
        {"edit",
         [&](auto env) {
             (void)run_now(orders_api::update_order(env, kInvoice, {line("119", "19")}, std::nullopt));
         },
         "PUT", "http://shop.test/pos/orders/44444444-4444-4444-8444-444444444444", "{" + lines + "}"},
        {"fulfil with address",
         [&](auto env) {
             (void)run_now(orders_api::fulfill_pos_order(env, kInvoice, kOther, kShift, kCustomer,
                                                         {cash, card}, address, at, std::nullopt, true));
         },
         "POST", "http://shop.test/pos/orders/44444444-4444-4444-8444-444444444444/fulfill",
         R"({"warehouseId":"55555555-5555-4555-8555-555555555555","shipmentDate":"2025-03-07T10:00:00+00:00","payments":[)"
         R"({"method":"Cash","amount":"119","receivedAmount":"150","changeAmount":"31"},)"
         R"({"posPaymentMethodId":"55555555-5555-4555-8555-555555555555","method":"Card","amount":"1","reference":" 123 "}],)"
         R"("shippingAddress":" Calle 1 ","shippingDepartment":"Antioquia","shippingContactEmail":"a@b.co",)"
         R"("shiftId":"11111111-1111-4111-8111-111111111111","fulfillLocalId":"33333333-3333-4333-8333-333333333333","updateCustomerShipping":true})"},
        {"fulfil without address",
         [&](auto env) {
             (void)run_now(orders_api::fulfill_pos_order(env, kInvoice, kOther, kShift, kCustomer, {},
                                                         std::nullopt, at, kRegister, false));
         },
         "POST", "http://shop.test/pos/orders/44444444-4444-4444-8444-444444444444/fulfill",
         R"({"warehouseId":"55555555-5555-4555-8555-555555555555","shipmentDate":"2025-03-07T10:00:00+00:00","payments":[],"registerId":"22222222-2222-4222-8222-222222222222","shiftId":"11111111-1111-4111-8111-111111111111","fulfillLocalId":"33333333-3333-4333-8333-333333333333","updateCustomerShipping":false})"},
        {"detail", [](auto env) { (void)run_now(orders_api::fetch_order_detail(env, kInvoice)); }, "GET",
         "http://shop.test/pos/orders/44444444-4444-4444-8444-444444444444", std::nullopt},
        {"fulfilled, no filter",
         [](auto env) {
             (void)run_now(orders_api::fetch_fulfilled_orders(env, std::nullopt, std::nullopt, std::nullopt));
         },
         "GET", "http://shop.test/pos/orders/fulfilled", std::nullopt},
        {"fulfilled, shift only",
         [](auto env) {
             (void)run_now(orders_api::fetch_fulfilled_orders(env, std::nullopt, kShift, std::nullopt));
         },
         "GET", "http://shop.test/pos/orders/fulfilled?shiftId=11111111-1111-4111-8111-111111111111",
         std::nullopt},
        {"fulfilled, every filter",
         [](auto env) {
             (void)run_now(orders_api::fetch_fulfilled_orders(env, CivilDate{2025, 1, 2}, kShift, kInvoice));
         },
         "GET",
         "http://shop.test/pos/orders/fulfilled?date=2025-01-02&shiftId=11111111-1111-4111-8111-111111111111"
         "&salesOrderId=44444444-4444-4444-8444-444444444444",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::Env f;
        // The same "[]" answers each call, whether it expects a list or an object. That is enough
        // because the request has already been recorded by the time the answer is decoded.
        f.transport->reply(200, "[]");
        c.call(f.api());
        // Exactly one request: a retry or an extra lookup would fail here, and the indexing below
        // depends on it.
        ASSERT_EQ(f.transport->requests.size(), 1u);
        EXPECT_EQ(f.transport->requests[0].method, c.method);
        EXPECT_EQ(f.transport->requests[0].url, c.url);
        EXPECT_EQ(f.transport->requests[0].body, c.body);
    }
    // The offset is written with its sign, and the date comes first when there is one.
    EXPECT_EQ(orders_api::pending_url("http://s", CivilDate{2025, 3, 7}, -300),
              "http://s/pos/orders/pending?date=2025-03-07&offsetMinutes=-300");
    // Without a date the offset is still sent and becomes the first parameter.
    EXPECT_EQ(orders_api::pending_url("http://s", std::nullopt, 90),
              "http://s/pos/orders/pending?offsetMinutes=90");
    // fetch_pending_orders takes no offset argument, so the value in its URL depends on the
    // machine's time zone. The expectation is built from utc_offset_minutes() instead of a
    // constant, which lets the test pass in any zone.
    fakes::Env f;
    f.transport->reply(200, "[]");
    (void)run_now(orders_api::fetch_pending_orders(f.api(), std::nullopt));
    EXPECT_EQ(f.transport->requests.at(0).url, "http://shop.test/pos/orders/pending?offsetMinutes=" +
                                                   std::to_string(orders_api::utc_offset_minutes()));
}

// Maps scripted answers to outcomes for the six order calls. The wrappers below reduce differently
// typed results to one Outcome, so that a single table can hold them all.
TEST(OrderRequests, OutcomeOfEachAnswer) {
    using Call = std::function<Outcome(http_client::ApiEnv)>;
    // An empty line list, a default date and a default customer do not stop the call on the client
    // side. The outcomes in the table come from the scripted answer.
    const Call publish = [](auto env) {
        return outcome(
            run_now(orders_api::create_pos_order(env, kInvoice, kShift, DateTime(), {}, CustomerDraft{},
                                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt)));
    };
    const Call edit = [](auto env) {
        return outcome(run_now(orders_api::update_order(env, kInvoice, {}, std::nullopt)));
    };
    // The inputs are as bare as those for publish: no payments and no address.
    const Call fulfil = [](auto env) {
        return outcome(run_now(orders_api::fulfill_pos_order(env, kInvoice, kOther, kShift, kCustomer, {},
                                                             std::nullopt, DateTime(), std::nullopt, false)));
    };
    // For the list calls a success counts the rows, so ok(0) means an empty list and not a
    // failure.
    const Call pending = [](auto env) {
        return outcome(run_now(orders_api::fetch_pending_orders(env, std::nullopt)));
    };
    const Call fulfilled = [](auto env) {
        return outcome(
            run_now(orders_api::fetch_fulfilled_orders(env, std::nullopt, std::nullopt, std::nullopt)));
    };
    const Call detail = [](auto env) {
        return outcome(run_now(orders_api::fetch_order_detail(env, kInvoice)));
    };
    // The total is a string here and a number in the three bodies below; both have to decode.
    const std::string created =
        R"({"salesOrderId":"44444444-4444-4444-8444-444444444444","orderNumber":"OV-1","total":"119"})";
    // "lines" may be empty but must be present: the "edit: no lines" row has the same fields
    // without that key and is unreadable.
    const std::string order =
        R"({"salesOrderId":"44444444-4444-4444-8444-444444444444","orderNumber":"OV-1","customerName":"Ana","total":1,"orderDate":"2025-03-07T10:00:00Z","lines":[]})";
    const std::string invoiced =
        R"({"salesInvoiceId":"44444444-4444-4444-8444-444444444444","invoiceNumber":"FV-1","total":1,"salesShipmentId":"55555555-5555-4555-8555-555555555555"})";
    // Carries no seller field, which the pending list has to accept.
    const std::string summary =
        R"({"salesOrderId":"44444444-4444-4444-8444-444444444444","orderNumber":"OV-1","customerId":"33333333-3333-4333-8333-333333333333","customerName":"Ana","total":1,"orderDate":"2025-03-07T10:00:00Z"})";
    // 313 characters long, so the error text must be cut: the first 200 are "<html>" followed by
    // 194 of the x characters.
    const std::string html = "<html>" + std::string(300, 'x') + "</html>";
    struct Case {
        const char* name;
        Call call;
        Reply reply;
        Outcome want;
    };
    // Publish accepts 200 and 201, while edit and fulfil treat 201 as a failure. A failed write
    // takes its text from "error", then from the body cut to 200 characters, then from "Error HTTP
    // n"; only fulfil has its own text for an empty 409. The 401 rows give Unauthorized even when
    // the body has an "error". Pending and detail keep the status under Kind::Http. A blank 200 is
    // an empty list for the list calls, a message for detail and unreadable for edit.
    const std::vector<Case> cases = {
        {"publish: 201", publish, {201, "  " + created + "\n"}, ok(1)},
        {"publish: 200", publish, {200, created}, ok(1)},
        {"publish: blank", publish, {201, "  "}, err(Kind::Message, 0, "Respuesta vacía del servidor.")},
        {"publish: unreadable", publish, {200, R"({"orderNumber":"OV-1"})"}, unreadable()},
        {"publish: 400 with error",
         publish,
         {400, R"({"error":"Sin stock","message":"x"})"},
         err(Kind::Message, 0, "Sin stock")},
        {"publish: 400 with a blank error gives that text",
         publish,
         {400, R"( {"error":" "} )"},
         err(Kind::Message, 0, " ")},
        {"publish: 500 html", publish, {500, html}, err(Kind::Message, 0, html.substr(0, 200))},
        {"publish: 502 empty", publish, {502, ""}, err(Kind::Message, 0, "Error HTTP 502")},
        {"publish: 409 empty", publish, {409, ""}, err(Kind::Message, 0, "Error HTTP 409")},
        {"publish: 401", publish, {401, R"({"error":"x"})"}, err(Kind::Unauthorized)},
        {"publish: offline", publish, {0, "Failed to fetch"}, err(Kind::Network, 0, "Failed to fetch")},
        {"edit: 200", edit, {200, order}, ok(1)},
        {"edit: 201 is a failure", edit, {201, order}, err(Kind::Message, 0, order.substr(0, 200))},
        {"edit: 201 empty", edit, {201, ""}, err(Kind::Message, 0, "Error HTTP 201")},
        {"edit: blank 200", edit, {200, ""}, unreadable()},
        {"edit: no lines",
         edit,
         {200,
          R"({"salesOrderId":"44444444-4444-4444-8444-444444444444","orderNumber":"OV-1","customerName":"A","total":1,"orderDate":"2025-03-07T10:00:00Z"})"},
         unreadable()},
        {"fulfil: 200", fulfil, {200, invoiced}, ok(1)},
        {"fulfil: 409 empty", fulfil, {409, ""}, err(Kind::Message, 0, "La orden ya fue despachada.")},
        {"fulfil: 409 with error",
         fulfil,
         {409, R"({"error":"Ya facturada"})"},
         err(Kind::Message, 0, "Ya facturada")},
        {"fulfil: 201", fulfil, {201, ""}, err(Kind::Message, 0, "Error HTTP 201")},
        {"fulfil: 401", fulfil, {401, ""}, err(Kind::Unauthorized)},
        {"pending: blank", pending, {200, ""}, ok(0)},
        {"pending: without seller", pending, {200, "[" + summary + "]"}, ok(1)},
        {"pending: 409 is the client's error", pending, {409, "x"}, err(Kind::Http, 409, "x")},
        {"pending: 401", pending, {401, ""}, err(Kind::Unauthorized)},
        {"fulfilled: blank", fulfilled, {200, " "}, ok(0)},
        {"fulfilled: unreadable", fulfilled, {200, "[{}]"}, unreadable()},
        {"detail: blank", detail, {200, " "}, err(Kind::Message, 0, "Respuesta vacía del servidor.")},
        {"detail: found", detail, {200, order}, ok(1)},
        {"detail: 500", detail, {500, "x"}, err(Kind::Http, 500, "x")},
    };
    for (const auto& c : cases) {
        fakes::Env f;
        script(f, c.reply);
        // The ASSERT inside expect_outcome returns only from that helper, so a failing row does
        // not stop the ones after it. The name passed as the label tells which row failed.
        expect_outcome(c.call(f.api()), c.want, c.name);
    }
}

// Tests the text extraction on its own, without a request.
TEST(OrderRequests, ErrorBodyRule) {
    struct Case {
        const char* body;
        // Empty means that the body offers no text, which is when a caller falls back to its own,
        // such as "Error HTTP 502". An empty string is different: it is a message the server did
        // send.
        std::optional<std::string> message;
    };
    const std::string accents(250, 'x');
    // Only a string under "error" in a JSON object is taken out. {"error":7} and ["error"] are
    // returned whole as plain text, and plain text loses its outer spaces.
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {" \n ", std::nullopt},
        {R"({"error":"Sin stock"})", "Sin stock"},
        {R"({"error":""})", ""},
        {R"({"error":7})", R"({"error":7})"},
        {R"(["error"])", R"(["error"])"},
        {"  texto plano  ", "texto plano"},
    };
    for (const auto& c : cases) EXPECT_EQ(orders_api::parse_error_body(c.body), c.message) << c.body;
    // The 200-character cut counts characters, not bytes.
    std::string long_text;
    // Each ñ takes two bytes in UTF-8, so this is 210 characters in 420 bytes.
    for (int i = 0; i < 210; ++i) long_text += "ñ";
    auto cut = orders_api::parse_error_body(long_text);
    ASSERT_TRUE(cut);
    // 200 characters of two bytes each. A cut by bytes would leave 200 here, and with an odd limit
    // it could split a character.
    EXPECT_EQ(cut->size(), 400u);
}

// Without a server address each order call must fail with a text that names the action the user
// attempted, and must send nothing.
TEST(OrderRequests, MissingServerAddressSendsNothing) {
    fakes::Env f;
    f.base = "";
    // Taken after the base is cleared, so that the calls see the empty address. All of them share
    // this one environment.
    auto env = f.api();
    struct Case {
        Outcome got;
        const char* text;
    };
    // The calls run while this table is being built; the loop below only compares outcomes already
    // collected.
    const std::vector<Case> cases = {
        {outcome(
             run_now(orders_api::create_pos_order(env, kInvoice, kShift, DateTime(), {}, CustomerDraft{},
                                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt))),
         "Configura la URL del BFF para publicar órdenes."},
        {outcome(run_now(orders_api::update_order(env, kInvoice, {}, std::nullopt))),
         "Configura la URL del BFF para editar órdenes."},
        {outcome(run_now(orders_api::fulfill_pos_order(env, kInvoice, kOther, kShift, kCustomer, {},
                                                       std::nullopt, DateTime(), std::nullopt, false))),
         "Configura la URL del BFF para cobrar órdenes."},
        {outcome(run_now(orders_api::fetch_pending_orders(env, std::nullopt))),
         "Configura la URL del BFF para listar órdenes."},
        {outcome(run_now(orders_api::fetch_fulfilled_orders(env, std::nullopt, std::nullopt, std::nullopt))),
         "Configura la URL del BFF para listar órdenes facturadas."},
        {outcome(run_now(orders_api::fetch_order_detail(env, kInvoice))),
         "Configura la URL del BFF para ver el detalle de la orden."},
    };
    for (const auto& c : cases) expect_outcome(c.got, err(Kind::Message, 0, c.text), c.text);
    // Checked once at the end, which covers all six calls because they share the transport.
    EXPECT_TRUE(f.transport->requests.empty());
}

}  // namespace

}  // namespace order_requests_test
