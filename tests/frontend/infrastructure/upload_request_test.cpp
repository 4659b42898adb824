// The queued-sale upload: the body rebuilt from a stored sale and the outcome of each answer.
#include <gtest/gtest.h>

#include "fake_transport.hpp"
#include "infrastructure/api/sales_api.hpp"
#include "run_task.hpp"
#include "sale_fixtures.hpp"

namespace upload_request_test {

namespace {

using namespace quillmark_ui::infrastructure::api;
using namespace fixtures;
using fakes::run_now;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::PosError;
using quillmark_ui::infrastructure::storage::sale_store::OfflineSale;
using Kind = payment::PaymentMethodKind;

OfflineSale stored(cart::PosCart c) {
    OfflineSale s;
    s.local_id = uuid("11111111-1111-4111-8111-111111111111");
    s.shift_id = uuid("22222222-2222-4222-8222-222222222222");
    s.created_at = *DateTime::from_civil(2025, 3, 7, 18, 5, 9, 5000000);
    s.cart_json = c.to_json();
    s.totals_json = "{}";
    s.payment_method = "Efectivo";
    return s;
}

cart::PosCart one_line(const char* price = "119", const char* iva = "19") {
    cart::PosCart c;
    c.lines = {line(price, iva)};
    return c;
}

common::json::Value body_of(const OfflineSale& s) {
    auto r = sales_api::build_upload_request("http://shop.test", s, fixed_random);
    EXPECT_TRUE(r) << (r ? "" : r.error().text());
    auto v = common::json::parse(r ? r->body : "null");
    return *v;
}

std::string payments_of(const OfflineSale& s) {
    return common::json::write(*body_of(s).find("payments"));
}

TEST(UploadBody, PaymentsFromWhatTheSaleStores) {
    struct Case {
        const char* name;
        std::optional<std::string> payment_json;
        std::string payment_method;
        std::string expected;
    };
    auto memo = draft(Kind::CreditMemo, "119");
    memo.credit_memo_id = uuid("33333333-3333-4333-8333-333333333333");
    auto advance = draft(Kind::CustomerAdvance, "19");
    advance.customer_advance_id = uuid("88888888-8888-4888-8888-888888888888");
    const std::vector<Case> cases = {
        {"empty list", "[]", "Efectivo", "[]"},
        {"no payment text, cash code", std::nullopt, "Efectivo",
         R"([{"method":"Cash","amount":"119","receivedAmount":"119","changeAmount":"0"}])"},
        {"empty payment text, card code", "", "Tarjeta", R"([{"method":"Card","amount":"119"}])"},
        {"unreadable text, unknown code", "{oops", "Bitcoin", R"([{"method":"Other","amount":"119"}])"},
        {"older single payment", R"({"method":"Cash","received":"150","change":"31","reference":"caja"})",
         "Cash",
         R"([{"method":"Cash","amount":"119","receivedAmount":"150","changeAmount":"31","reference":"caja"}])"},
        {"stored drafts keep memo and advance ids", "[" + memo.to_json() + "," + advance.to_json() + "]",
         "CreditMemo",
         R"([{"method":"CreditMemo","amount":"119","creditMemoId":"33333333-3333-4333-8333-333333333333"},)"
         R"({"method":"CustomerAdvance","amount":"19","customerAdvanceId":"88888888-8888-4888-8888-888888888888"}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = stored(one_line());
        s.payment_json = c.payment_json;
        s.payment_method = c.payment_method;
        EXPECT_EQ(payments_of(s), c.expected);
    }
}

TEST(UploadBody, CarriesTheStoredReferencesButNoRegister) {
    auto c = one_line();
    c.selected_warehouse_id = uuid("55555555-5555-4555-8555-555555555555");
    c.selected_invoice_term_id = uuid("99999999-9999-4999-8999-999999999999");
    c.selected_cost_center_id = uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
    auto s = stored(c);
    s.customer_id = uuid("44444444-4444-4444-8444-444444444444");
    s.notes = "  nota  ";
    auto body = body_of(s);
    std::vector<std::string> keys;
    for (const auto& m : body.members()) keys.push_back(m.first);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"localId", "shiftId", "warehouseId", "clientCreatedAt", "customerId",
                                        "lines", "payments", "notes", "invoiceTermId", "costCenterId"}));
    EXPECT_EQ(body.find("clientCreatedAt")->as_text(), "2025-03-07T18:05:09.005+00:00");
    EXPECT_EQ(body.find("warehouseId")->as_text(), "55555555-5555-4555-8555-555555555555");
    EXPECT_EQ(body.find("notes")->as_text(), "  nota  ");
}

TEST(UploadBody, LinesFollowTheOnlineRules) {
    auto gift = line("119", "19");
    gift.discount_value = dec("100");
    auto overridden = line("200", "19");
    overridden.override_price = dec("119");
    cart::PosCart c;
    c.lines = {gift, overridden};
    auto s = stored(c);
    auto lines = body_of(s).find("lines")->items();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(common::json::write(lines[0]),
              quillmark_ui::core::record::to_json(*sale_wire::build_line(gift)));
    EXPECT_EQ(lines[0].find("giftIvaPayer")->as_text(), "Company");
    EXPECT_EQ(lines[1].find("unitPriceWithTax")->as_text(), "119");
    EXPECT_EQ(*Decimal::parse(lines[1].find("subTotal")->as_text()), Decimal(100));
}

TEST(UploadBody, CustomerSnapshot) {
    struct Case {
        std::optional<std::string> snapshot;
        bool inline_sent;
    };
    for (const auto& c : {Case{R"({"name":"  "})", false}, Case{"not json", false}, Case{std::nullopt, false},
                          Case{R"({"name":"Ana","phone":"300"})", true}}) {
        auto s = stored(one_line());
        s.customer_snapshot_json = c.snapshot;
        s.customer_id = uuid("44444444-4444-4444-8444-444444444444");
        auto body = body_of(s);
        EXPECT_EQ(body.find("customerInline") != nullptr, c.inline_sent) << c.snapshot.value_or("none");
        EXPECT_NE(body.find("customerId"), nullptr);
    }
}

TEST(UploadBody, NothingSentWithoutBaseOrCart) {
    fakes::Env f;
    f.base = "";
    auto s = stored(one_line());
    auto no_base = run_now(sales_api::submit_sale(f.api(), s));
    ASSERT_FALSE(no_base);
    EXPECT_EQ(no_base.error().text(), "Configura la URL del BFF para subir ventas.");
    f.base = "http://shop.test";
    s.cart_json = "{broken";
    auto no_cart = run_now(sales_api::submit_sale(f.api(), s));
    ASSERT_FALSE(no_cart);
    EXPECT_EQ(no_cart.error().kind(), PosError::Kind::InvalidResponse);
    EXPECT_TRUE(f.transport->requests.empty());
}

TEST(UploadOutcome, EveryAnswer) {
    using namespace sales_api::outcome;
    struct Case {
        const char* name;
        quillmark_ui::core::Result<http_client::HttpResponse> answer;
        std::size_t kind;
        std::uint16_t status;
        std::string text;
    };
    auto resp = [](std::uint16_t s, std::string b) {
        return quillmark_ui::core::Result<http_client::HttpResponse>(
            http_client::HttpResponse{s, std::move(b), {}});
    };
    const std::vector<Case> cases = {
        {"201 with invoice",
         resp(
             201,
             R"({"salesInvoiceId":"77777777-7777-4777-8777-777777777777","invoiceNumber":"FV-9","sellerName":null})"),
         0, 0, "77777777-7777-4777-8777-777777777777"},
        {"200 {}", resp(200, "{}"), 0, 0, ""},
        // Not the shop's answer: the sale stays queued.
        {"201 empty", resp(201, " "), 3, 201, "Respuesta vacía del servidor (revisa proxy/BFF)."},
        {"200 from a proxy", resp(200, "<html>502</html>"), 3, 200,
         "Respuesta ilegible del servidor. Fragmento: <html>502</html>"},
        {"409", resp(409, "ya existe"), 0, 0, ""},
        {"401", resp(401, ""), 1, 0, ""},
        {"400", resp(400, "mal"), 2, 400, "mal"},
        {"503", resp(503, "caído"), 3, 503, "caído"},
        {"no network", tl::unexpected(PosError::network("Failed to fetch")), 3, 0, "Failed to fetch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = sales_api::classify_upload(c.answer);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->index(), c.kind);
        if (auto* s = std::get_if<Synced>(&*r)) {
            EXPECT_EQ(s->invoice_id.value_or(""), c.text);
            EXPECT_FALSE(s->seller_name);
        }
        if (auto* rej = std::get_if<Rejected>(&*r)) {
            EXPECT_EQ(rej->status, c.status);
            EXPECT_EQ(rej->body, c.text);
        }
        if (auto* re = std::get_if<Retryable>(&*r)) {
            EXPECT_EQ(re->status, c.status);
            EXPECT_EQ(re->message, c.text);
        }
    }
}

}  // namespace

}  // namespace upload_request_test
