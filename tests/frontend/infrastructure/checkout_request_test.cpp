// The online checkout: the body built for given records and the outcome of each answer.
#include <gtest/gtest.h>

#include "fake_transport.hpp"
#include "infrastructure/api/checkout_api.hpp"
#include "run_task.hpp"
#include "sale_fixtures.hpp"

namespace checkout_request_test {

namespace {

using namespace quillmark_ui::infrastructure::api;
using namespace fixtures;
using checkout_api::CheckoutInput;
using fakes::run_now;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::PosError;
using Kind = payment::PaymentMethodKind;

// The smallest checkout: fixed ids and time, with no lines, payments or customer, so each test
// adds just the parts it examines. The time reappears in the body as 2025-03-07T18:05:09+00:00.
CheckoutInput input() {
    CheckoutInput in;
    in.local_id = uuid("11111111-1111-4111-8111-111111111111");
    in.shift_id = uuid("22222222-2222-4222-8222-222222222222");
    in.created_at = *DateTime::from_civil(2025, 3, 7, 18, 5, 9);
    return in;
}

// Builds one line as it travels and returns its JSON. The check is an EXPECT because an ASSERT
// returns without a value and cannot be used in a function that returns a string.
std::string line_json(const cart::CartLine& l) {
    auto wire = sale_wire::build_line(l);
    EXPECT_TRUE(wire);
    return quillmark_ui::core::record::to_json(*wire);
}

TEST(CheckoutBody, LineAmounts) {
    struct Case {
        const char* name;
        cart::CartLine line;
        std::string expected;
    };
    // Takes the line by value, so the change stays in the returned copy.
    auto discounted = [](cart::CartLine l, const char* value, cart::DiscountKind kind) {
        l.discount_value = dec(value);
        l.discount_kind = kind;
        return l;
    };
    // The override replaces the list price of 119: 2 x 59.50 = 119 gross, which gives the same 100
    // and 19 as a single unit at 119.
    auto overridden = line("119", "19", "2");
    overridden.override_price = dec("59.50");
    // A full discount on a line without VAT, with the payer already chosen, to show that the
    // choice is kept although there is no tax to pay.
    auto own_payer = discounted(line("100", "0"), "100", cart::DiscountKind::Percent);
    own_payer.gift_iva_payer = cart::GiftIvaPayer::Customer;
    const std::string head =
        R"({"productVariantId":"c0ffee00-0000-4000-8000-000000000001","description":"Café molido",)";
    // Prices include VAT, and net plus tax must give back the total: 100 at 19 % splits into 84.03
    // and 15.97. A discount of 500 on 119 is sent as typed in discountValue, but discountAmount
    // stops at 119 and lineTotal at 0. That gift still carries its 19 of VAT and gets "Company" as
    // payer.
    const std::vector<Case> cases = {
        {"119 at 19 %", line("119", "19"),
         head +
             R"("quantity":"1","unitPriceWithTax":"119","taxRate":"19","subTotal":"100","taxAmount":"19","lineTotal":"119","discountValue":"0","discountType":"%","discountAmount":"0"})"},
        {"100 at 19 %", line("100", "19"),
         head +
             R"("quantity":"1","unitPriceWithTax":"100","taxRate":"19","subTotal":"84.03","taxAmount":"15.97","lineTotal":"100","discountValue":"0","discountType":"%","discountAmount":"0"})"},
        {"override price", overridden,
         head +
             R"("quantity":"2","unitPriceWithTax":"59.50","taxRate":"19","subTotal":"100","taxAmount":"19","lineTotal":"119","discountValue":"0","discountType":"%","discountAmount":"0"})"},
        {"discount beyond the gross, VAT of the gift",
         discounted(line("119", "19"), "500", cart::DiscountKind::Amount),
         head +
             R"("quantity":"1","unitPriceWithTax":"119","taxRate":"19","subTotal":"0","taxAmount":"19","lineTotal":"0","discountValue":"500","discountType":"$","discountAmount":"119","giftIvaPayer":"Company"})"},
        {"gift without VAT keeps its own payer", own_payer,
         head +
             R"("quantity":"1","unitPriceWithTax":"100","taxRate":"0","subTotal":"0","taxAmount":"0","lineTotal":"0","discountValue":"100","discountType":"%","discountAmount":"100","giftIvaPayer":"Customer"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got = line_json(c.line);
        // Decimals keep their own scale; compare the amounts as decimals where the scale
        // depends on the division.
        auto a = common::json::parse(got);
        auto e = common::json::parse(c.expected);
        ASSERT_TRUE(a && e);
        // Equal sizes are needed before the loop indexes both sides by position; this also catches
        // an unexpected key, such as giftIvaPayer on an ordinary line.
        ASSERT_EQ(a->members().size(), e->members().size()) << got;
        for (std::size_t i = 0; i < e->members().size(); ++i) {
            const auto& [ek, ev] = e->members()[i];
            const auto& [ak, av] = a->members()[i];
            // Keys are compared by position, so a changed order fails even when the values agree.
            EXPECT_EQ(ak, ek);
            auto ed = Decimal::parse(ev.as_text());
            auto ad = Decimal::parse(av.as_text());
            // Amounts that differ only in scale, such as 100 and 100.00, count as equal; the id
            // and the description do not parse as decimals and are compared as text.
            if (ed && ad) {
                EXPECT_EQ(*ad, *ed) << ek << " in " << got;
            } else {
                EXPECT_EQ(av.as_text(), ev.as_text()) << ek;
            }
        }
    }
}

TEST(CheckoutBody, WholeBodyKeyOrderAndOmittedKeys) {
    auto in = input();
    in.lines = {line("119", "19")};
    // Cash of 119 paid with 200 must yield a changeAmount of 81. Its reference is only blanks, so
    // the key must be missing from the body.
    auto cash = draft(Kind::Cash, "119");
    cash.received_amount = dec("200");
    cash.reference = "   ";
    // The memo's reference has real text and so travels with its outer spaces intact; having no
    // received amount, this payment sends neither receivedAmount nor changeAmount.
    auto memo = draft(Kind::CreditMemo, "0.50");
    memo.credit_memo_id = uuid("33333333-3333-4333-8333-333333333333");
    memo.reference = " R-1 ";
    in.payments = {cash, memo};
    in.customer.id = uuid("44444444-4444-4444-8444-444444444444");
    in.warehouse_id = uuid("55555555-5555-4555-8555-555555555555");
    in.register_id = uuid("66666666-6666-4666-8666-666666666666");
    // The base URL ends in a slash on purpose: the joined address must not contain a double one.
    auto r = checkout_api::build_checkout_request("http://shop.test/", in);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->url, "http://shop.test/api/tenant/pos-checkout");
    // The line part comes from line_json, so this test checks where lines sit in the body, while
    // LineAmounts checks their figures. The comparison is exact, so keys for notes or an inline
    // customer must not appear.
    const std::string expected =
        R"({"localId":"11111111-1111-4111-8111-111111111111","shiftId":"22222222-2222-4222-8222-222222222222",)"
        R"("warehouseId":"55555555-5555-4555-8555-555555555555","clientCreatedAt":"2025-03-07T18:05:09+00:00",)"
        R"("customerId":"44444444-4444-4444-8444-444444444444","lines":[)" +
        line_json(line("119", "19")) +
        "],"
        R"("payments":[{"method":"Cash","amount":"119","receivedAmount":"200","changeAmount":"81"},)"
        R"({"method":"CreditMemo","amount":"0.50","reference":" R-1 ","creditMemoId":"33333333-3333-4333-8333-333333333333"}],)"
        R"("registerId":"66666666-6666-4666-8666-666666666666"})";
    EXPECT_EQ(r->body, expected);
}

TEST(CheckoutBody, ReferenceOfUnicodeWhiteSpaceIsLeftOut) {
    struct Case {
        const char* reference;
        bool sent;
    };
    // The first two references consist only of white space, partly outside ASCII, which a test of
    // single ASCII characters would take for content. In the third, the same kind of space
    // precedes real text, so the whole reference is sent.
    for (const auto& c :
         {Case{"\xC2\xA0\xC2\xA0", false}, Case{"\xE3\x80\x80\t", false}, Case{"\xC2\xA0R-1", true}}) {
        auto d = draft(Kind::Card, "119");
        d.reference = c.reference;
        auto wire = sale_wire::build_payment(d);
        EXPECT_EQ(wire.reference.has_value(), c.sent) << c.reference;
        if (c.sent) {
            EXPECT_EQ(wire.reference, c.reference);  // untrimmed
        }
    }
}

TEST(CheckoutBody, NewCustomerTravelsInline) {
    auto in = input();
    quillmark_ui::domain::customer::NewCustomer nc;
    nc.name = "Ana Pérez";
    nc.identification = "123";
    in.new_customer = nc;
    in.notes = "con bolsa";
    auto r = checkout_api::build_checkout_request("http://s", in);
    ASSERT_TRUE(r);
    // The searched piece runs to the closing brace, so it also proves that nothing follows the
    // notes and that empty lines and payments are sent as [] instead of being left out.
    EXPECT_NE(
        r->body.find(
            R"("customerInline":{"name":"Ana Pérez","identification":"123"},"lines":[],"payments":[],"notes":"con bolsa"})"),
        std::string::npos)
        << r->body;
    // An inline customer replaces the id; the body must not carry both.
    EXPECT_EQ(r->body.find("customerId"), std::string::npos);
}

TEST(CheckoutBody, NoBaseUrlSendsNothing) {
    fakes::Env f;
    // The environment's base_url callback reads this member when called, so f must outlive the
    // request.
    f.base = "";
    auto r = run_now(checkout_api::submit_now(f.api(), input()));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "Configura la URL del BFF para cobrar online.");
    EXPECT_TRUE(f.transport->requests.empty());
}

// A printf template with one %s, so a further percent sign would need doubling. The total goes in
// raw, letting a test choose a number or a quoted text. The unknown key "extra" must not disturb
// decoding.
const char* kAccepted =
    R"({"localId":"11111111-1111-4111-8111-111111111111","salesInvoiceId":"77777777-7777-4777-8777-777777777777",
        "invoiceNumber":"FV-1","total":%s,"status":"Posted","createdAt":"2025-03-07T13:05:09-05:00","extra":[1]})";

// The filled text must stay under 512 bytes, since snprintf cuts off anything longer.
std::string accepted(const char* total) {
    char buf[512];
    std::snprintf(buf, sizeof buf, kAccepted, total);
    return buf;
}

TEST(CheckoutOutcome, EveryAnswer) {
    using namespace checkout_api::outcome;
    struct Case {
        const char* name;
        quillmark_ui::core::Result<http_client::HttpResponse> answer;
        // 0 is accepted, 1 unauthorized, 2 rejected and 3 failed; reordering the variant's
        // alternatives means renumbering the table.
        std::size_t kind;  // index in the variant
        std::uint16_t status;
        std::string text;  // message/body, or the start of it
    };
    auto resp = [](std::uint16_t s, std::string b) {
        return quillmark_ui::core::Result<http_client::HttpResponse>(
            http_client::HttpResponse{s, std::move(b), {}});
    };
    // A success status is not enough: a blank body or one without an invoice id is a failure that
    // keeps its 200 or 201. 409 and 422 hand over the raw body, spaces included. A lost network
    // has status 0, and the total may arrive as a number or a text.
    const std::vector<Case> cases = {
        {"201 accepted", resp(201, accepted("11900")), 0, 0, ""},
        {"200 total as text", resp(200, "  " + accepted("\"11900\"") + "\n"), 0, 0, ""},
        {"201 blank", resp(201, "   "), 3, 201, "Respuesta vacía del servidor (revisa proxy/BFF)."},
        {"200 without invoice id", resp(200, R"({"localId":"11111111-1111-4111-8111-111111111111"})"), 3, 200,
         "No se pudo leer la factura en la respuesta (missing field `salesInvoiceId`). Fragmento: "
         "{\"localId\""},
        {"401", resp(401, "x"), 1, 0, ""},
        {"409", resp(409, " ya existe "), 2, 409, " ya existe "},
        {"422", resp(422, R"({"message":"Stock"})"), 2, 422, R"({"message":"Stock"})"},
        {"500", resp(500, "boom"), 3, 500, "boom"},
        {"302", resp(302, ""), 3, 302, ""},
        {"no network", tl::unexpected(PosError::network("Failed to fetch")), 3, 0, "Failed to fetch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = checkout_api::classify_checkout(c.answer);
        ASSERT_TRUE(r);
        // Settles the alternative first, so exactly the matching block below runs; the 401 row has
        // no block and is checked by index alone.
        ASSERT_EQ(r->index(), c.kind);
        if (auto* a = std::get_if<Accepted>(&*r)) {
            EXPECT_EQ(a->response.total, Decimal(11900));
            EXPECT_FALSE(a->response.seller_name);
            EXPECT_FALSE(a->response.already_existed());
            // 13:05:09 at -05:00 is 18:05:09 in UTC, so the offset must be applied, not dropped.
            EXPECT_EQ(a->response.created_at, *DateTime::from_civil(2025, 3, 7, 18, 5, 9));
        }
        if (auto* rej = std::get_if<Rejected>(&*r)) {
            EXPECT_EQ(rej->status, c.status);
            EXPECT_EQ(rej->body, c.text);
        }
        if (auto* f = std::get_if<Failed>(&*r)) {
            EXPECT_EQ(f->status, c.status);
            // Compares only the expected beginning, because the message for an unreadable invoice
            // goes on with a piece of the body. An empty expected text therefore matches any
            // message.
            EXPECT_EQ(f->message.substr(0, c.text.size()), c.text);
        }
    }
    // Only a network error becomes a Failed outcome; another kind of error stays an error of the
    // call.
    auto other = checkout_api::classify_checkout(tl::unexpected(PosError::message("x")));
    ASSERT_FALSE(other);
}

TEST(CheckoutOutcome, FragmentIsCutByCharacters) {
    // The brace and 118 letters make 119 characters, so "ñ" is the 120th and the last one kept. It
    // takes two bytes in UTF-8: a cut after 120 bytes would split it.
    std::string body = "{" + std::string(118, 'a') + "ñé and more";  // not JSON
    auto r = checkout_api::classify_checkout(http_client::HttpResponse{200, body, {}});
    ASSERT_TRUE(r);
    const auto& failed = std::get<checkout_api::outcome::Failed>(*r);
    auto at = failed.message.find("Fragmento: ");
    ASSERT_NE(at, std::string::npos);
    // "Fragmento: " is 11 bytes long, so the fragment starts at +11 and must end the message.
    EXPECT_EQ(failed.message.substr(at + 11), "{" + std::string(118, 'a') + "ñ");
}

TEST(CheckoutOutcome, TimeLimitIsAFailureWithoutStatus) {
    fakes::Env f;
    f.transport->hold = true;
    auto in = input();
    // start runs the submission up to its wait, so both the held request and the sleep exist by
    // the time the timer fires; fire_all only ends sleeps already begun.
    auto done = quillmark_ui::infrastructure::task::start(checkout_api::submit_now(f.api(), in));
    f.timer->fire_all();
    ASSERT_TRUE(done.is_set());
    // The completion is known to be set, so its result can be read directly, without a coroutine
    // to wait in.
    auto r = done.await_resume();
    ASSERT_TRUE(r);
    const auto& failed = std::get<checkout_api::outcome::Failed>(*r);
    EXPECT_EQ(failed.status, 0);
    EXPECT_EQ(failed.message, "La solicitud tardó más de 60 s. Revisa tu conexión e inténtalo de nuevo.");
    // finish() takes the first held request, so one must still be waiting here.
    f.transport->finish(tl::unexpected(std::string("late")));  // the abandoned request ends later
}

}  // namespace

}  // namespace checkout_request_test
