// Inventory adjustments and the inventory service's error texts.
#include <functional>

#include "infrastructure/api/inventory_api.hpp"
#include "office_harness.hpp"

namespace inventory_requests_test {

namespace {

using namespace office;
using namespace quillmark_ui::infrastructure::api;
using fakes::run_now;
using quillmark_ui::core::Decimal;

// Covers single and bulk inventory adjustments: the JSON they post, their time limit, the outcome
// of each answer and the text drawn from an error body. single and bulk build the same two
// requests for the tests that send them, so changing a value here also changes the bodies expected
// in the first test. Those calls run against fakes::Env, while the bulk answer reader and the
// error text functions are also called directly with hand-made bodies.
inventory_api::InventoryAdjustRequest single() {
    return {kOther, kInvoice, *Decimal::parse("2.5"), "DECREMENT", "Rotura", "2025-03-07T10:00:00+00:00"};
}

// Filled by position, so swapping two ids would still compile and show only in the expected body.
// The first line has no new average cost and the second has one: newAverageCost must be absent for
// nullopt, not null.
inventory_api::BulkInventoryAdjustmentRequest bulk() {
    return {kShift,
            kOther,
            "INCREMENT",
            "2025-03-07T10:00:00+00:00",
            "Conteo",
            {{kInvoice, Decimal(3), std::nullopt}, {kCustomer, Decimal(1), *Decimal::parse("1500.25")}}};
}

TEST(InventoryRequests, RequestsSent) {
    fakes::Env f;
    // Replies are used in the order they are queued. The single adjustment needs no content, so
    // 204 will do; the bulk one has to get an object.
    f.transport->reply(204, "");
    f.transport->reply(200, "{}");
    auto env = f.api();
    EXPECT_TRUE(run_now(inventory_api::adjust_inventory(env, single())));
    EXPECT_TRUE(run_now(inventory_api::adjust_inventory_bulk(env, bulk())));
    ASSERT_EQ(f.transport->requests.size(), 2u);
    EXPECT_EQ(f.transport->requests[0].url, "http://shop.test/api/Inventory/adjust");
    // The quantity travels as text, "2.5", and the date keeps its +00:00 offset unchanged.
    EXPECT_EQ(
        f.transport->requests[0].body,
        R"({"warehouseId":"55555555-5555-4555-8555-555555555555","productVariantId":"44444444-4444-4444-8444-444444444444",)"
        R"("quantity":"2.5","adjustmentType":"DECREMENT","reason":"Rotura","adjustmentDate":"2025-03-07T10:00:00+00:00"})");
    EXPECT_EQ(f.transport->requests[1].url, "http://shop.test/api/Inventory/adjust-bulk");
    EXPECT_EQ(
        f.transport->requests[1].body,
        R"({"tenantId":"11111111-1111-4111-8111-111111111111","warehouseId":"55555555-5555-4555-8555-555555555555",)"
        R"("adjustmentType":"INCREMENT","adjustmentDate":"2025-03-07T10:00:00+00:00","reason":"Conteo","lines":[)"
        R"({"productVariantId":"44444444-4444-4444-8444-444444444444","quantity":"3"},)"
        R"({"productVariantId":"33333333-3333-4333-8333-333333333333","quantity":"1","newAverageCost":"1500.25"}]})");

    // Both posts carry the 60 s limit.
    fakes::Env slow;
    // Holding the answers keeps both calls waiting, so their timers can be inspected and fired.
    slow.transport->hold = true;
    // Started and not run with run_now, because no answer will come to finish it.
    auto a = quillmark_ui::infrastructure::task::start(inventory_api::adjust_inventory(slow.api(), single()));
    auto b =
        quillmark_ui::infrastructure::task::start(inventory_api::adjust_inventory_bulk(slow.api(), bulk()));
    // Comparing the whole list proves one timer for each call, both of 60000 ms.
    EXPECT_EQ(slow.timer->started, (std::vector<std::uint32_t>{60000, 60000}));
    slow.timer->fire_all();
    // Both tasks have to be finished before await_resume takes their results.
    ASSERT_TRUE(a.is_set() && b.is_set());
    EXPECT_EQ(a.await_resume().error().kind(), Kind::Network);
    EXPECT_EQ(b.await_resume().error().kind(), Kind::Network);
    // One late answer for each held request, delivered after the timeout results were taken.
    slow.transport->finish(fakes::http::TransportAnswer{200, {}, std::string("{}")});
    slow.transport->finish(fakes::http::TransportAnswer{200, {}, std::string("{}")});

    fakes::Env none;
    none.base = "";
    const Outcome missing = err(Kind::Message, 0, "Configura la URL del BFF para ajustar inventario.");
    expect_outcome(outcome(run_now(inventory_api::adjust_inventory(none.api(), single()))), missing,
                   "single");
    expect_outcome(outcome(run_now(inventory_api::adjust_inventory_bulk(none.api(), bulk()))), missing,
                   "bulk");
    EXPECT_TRUE(none.transport->requests.empty());
}

// The single adjustment ignores the body of a success, so "anything" is ok(0). The bulk one must
// read an object, though "{}" is enough.
TEST(InventoryRequests, OutcomeOfEachAnswer) {
    using Call = std::function<Outcome(http_client::ApiEnv)>;
    const Call one = [](auto env) {
        return outcome(run_now(inventory_api::adjust_inventory(env, single())));
    };
    const Call many = [](auto env) {
        return outcome(run_now(inventory_api::adjust_inventory_bulk(env, bulk())));
    };
    struct Case {
        const char* name;
        Call call;
        Reply reply;
        Outcome want;
    };
    // A blank error body is replaced by a fallback text, a different one for each call, and the
    // status is kept. A line count sent as the text "2" is unreadable, since a number is expected.
    const std::vector<Case> cases = {
        {"single: 200", one, {200, "anything"}, ok(0)},
        {"single: 500 empty",
         one,
         {500, ""},
         err(Kind::Http, 500, "No se pudo registrar el ajuste de inventario.")},
        {"single: 401", one, {401, R"({"detail":"x"})"}, err(Kind::Unauthorized)},
        {"single: offline", one, {0, "Failed to fetch"}, err(Kind::Network, 0, "Failed to fetch")},
        {"bulk: empty object", many, {200, "{}"}, ok(1)},
        {"bulk: blank", many, {200, ""}, unreadable()},
        {"bulk: wrong type", many, {200, R"({"lineCount":"2"})"}, unreadable()},
        {"bulk: 400 problem",
         many,
         {400, R"({"title":"Bad","detail":"Sin stock en bodega"})"},
         err(Kind::Http, 400, "Sin stock en bodega")},
        {"bulk: 500 empty",
         many,
         {500, "  "},
         err(Kind::Http, 500, "No se pudo registrar el ajuste multi-línea.")},
    };
    for (const auto& c : cases) {
        fakes::Env f;
        script(f, c.reply);
        expect_outcome(c.call(f.api()), c.want, c.name);
    }
    // Read directly, because an Outcome does not show the fields. A null journalEntryId must come
    // out as no value.
    auto read = inventory_api::read_bulk_answer(http_client::HttpResponse{
        200,
        R"({"referenceNumber":"AJ-7","lineCount":2,"journalEntryId":null,"documentId":"44444444-4444-4444-8444-444444444444"})",
        {}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->reference_number, "AJ-7");
    EXPECT_EQ(read->line_count, 2);
    EXPECT_FALSE(read->journal_entry_id);
    EXPECT_EQ(read->document_id, kInvoice);
    // Absent keys give empty text, 0 and no id, and 201 is read just as 200 is.
    auto empty = inventory_api::read_bulk_answer(http_client::HttpResponse{201, "{}", {}});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->reference_number, "");
    EXPECT_EQ(empty->line_count, 0);
    EXPECT_FALSE(empty->document_id);
}

// "F" is the fallback, used for a blank body. Both detail and message win over title, and a member
// that is blank or not text is passed over for the next.
TEST(InventoryRequests, FriendlyErrorBody) {
    // 6 + 400 + 7 = 413 bytes, so the text is cut to its first 300, the opening tag and 294
    // letters, plus an ellipsis.
    std::string html = "<html>" + std::string(400, 'a') + "</html>";
    // 299 ASCII bytes then a two-byte character: the cut may not split it.
    std::string accented = std::string(299, 'b') + "ñ" + "cola";
    struct Case {
        const char* name;
        std::string body;
        std::string text;
    };
    // The limit counts bytes, and exactly 300 pass uncut. In accented the ñ takes bytes 300 and
    // 301, so the cut moves back to 299. Quoted text loses its outer quotes only: an object inside
    // keeps its backslashes and is not parsed again. JSON that cannot be parsed is shown trimmed.
    const std::vector<Case> cases = {
        {"blank", " \n", "F"},
        {"detail wins over title", R"({"title":"Solicitud inválida","detail":"Cantidad mayor al stock"})",
         "Cantidad mayor al stock"},
        {"blank detail gives the title", R"({"detail":"  ","title":"Solicitud inválida"})",
         "Solicitud inválida"},
        {"message before title", R"({"title":"T","message":" M "})", "M"},
        {"error last", R"({"error":"E","status":400})", "E"},
        {"non-text members skipped", R"({"detail":5,"error":"E"})", "E"},
        {"object without members", R"({"status":400})", R"({"status":400})"},
        {"quoted plain text", R"("La bodega está cerrada")", "La bodega está cerrada"},
        {"quoted object", R"("{\"detail\":\"x\"}")", R"({\"detail\":\"x\"})"},
        {"broken json", R"({"detail": )", R"({"detail":)"},
        {"long html", html, html.substr(0, 300) + "…"},
        {"cut on a character boundary", accented, std::string(299, 'b') + "…"},
        {"exactly 300 bytes", std::string(300, 'c'), std::string(300, 'c')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inventory_api::friendly_api_error_body(c.body, "F"), c.text) << c.name;

    auto unauthorized = inventory_api::map_http_error(401, "x", "F");
    EXPECT_EQ(unauthorized.kind(), Kind::Unauthorized);
    // Statuses other than 401 keep their number, and the body goes through the same clean-up,
    // which removes the quotes here.
    auto unprocessable = inventory_api::map_http_error(422, R"("Cantidad inválida")", "F");
    EXPECT_EQ(unprocessable.kind(), Kind::Http);
    EXPECT_EQ(unprocessable.status(), 422);
    EXPECT_EQ(unprocessable.text(), "Cantidad inválida");
}

}  // namespace

}  // namespace inventory_requests_test
