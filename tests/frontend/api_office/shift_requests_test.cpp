// Shift requests: open shift on the server, close with voucher, vouchers, shift sales,
// report and returns.
#include <functional>

#include "infrastructure/api/shift_report_api.hpp"
#include "infrastructure/api/shift_status_api.hpp"
#include "infrastructure/api/voucher_api.hpp"
#include "office_harness.hpp"

namespace shift_requests_test {

namespace {

using namespace office;
using namespace quillmark_ui::infrastructure::api;
using fakes::run_now;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;

// Amounts come both as strings and as plain numbers, so one body exercises both decodings. The
// figures agree with each other: 99000 counted less 100000 expected is the discrepancy of -1000.
const char* const kVoucher = R"({"voucherId":"66666666-6666-4666-8666-666666666666",
 "tenantId":"77777777-7777-4777-8777-777777777777","posShiftId":"11111111-1111-4111-8111-111111111111",
 "voucherNumber":"CT-1","initialCash":"100000","cashSales":0,"cardSales":0,"transferSales":0,"otherSales":0,
 "totalSales":0,"expensesTotal":0,"expectedCash":"100000","actualCash":"99000","discrepancy":"-1000",
 "squareStatus":"shortage","closedByUserId":"88888888-8888-4888-8888-888888888888",
 "closedAt":"2025-03-07T18:05:09Z"})";

// Leaves out fields such as the voids count, initial cash, opening time and returns.
// ReadingsOfRowsAndReport relies on their absence to check the defaults, so adding them here would
// empty that test of meaning.
const char* const kReport = R"({"shiftId":"11111111-1111-4111-8111-111111111111",
 "tenantId":"77777777-7777-4777-8777-777777777777","salesCount":3,"cashTotal":"10","cardTotal":0,
 "onlineTransferTotal":0,"otherTotal":0,"grandTotal":"10","expensesTotal":0,"expensesCount":0})";

const char* const kReturn = R"({"returnId":"66666666-6666-4666-8666-666666666666","returnNumber":"DV-1",
 "customerId":"33333333-3333-4333-8333-333333333333","amount":"1190","createdAt":"2025-03-07T18:05:09Z"})";

// Compares the request each shift call sends, including the token header and the credentials flag.
// The decoded results are ignored.
TEST(ShiftRequests, RequestsSentForTheirInputs) {
    const DateTime from = *DateTime::from_civil(2025, 3, 7, 0, 0, 0);
    // The last argument is nanoseconds: half a second, which appears in the URL as ".500". Times
    // on a whole second are written without a fraction.
    const DateTime to = *DateTime::from_civil(2025, 3, 7, 23, 59, 59, 500000000);
    struct Case {
        const char* name;
        std::function<void(quillmark_ui::infrastructure::api::http_client::ApiEnv)> call;
        const char* method;
        std::string url;
        std::optional<std::string> body;
    };
    // Timestamps are percent-encoded in the query. This matters most for the plus sign of the
    // offset, which form decoding would turn into a space; it must arrive as %2B. The counted cash
    // keeps its scale, "99000.50", and missing notes leave no key. createJournalEntry is sent as
    // false with or without notes.
    const std::vector<Case> cases = {
        {"open shift",
         [](auto env) { (void)run_now(shift_status_api::fetch_open_shift_for_register(env, kRegister)); },
         "GET",
         "http://shop.test/api/tenant/"
         "pos-shifts?registerId=22222222-2222-4222-8222-222222222222&status=open&take=1",
         std::nullopt},
        {"close without notes",
         [](auto env) {
             (void)run_now(voucher_api::close_shift_with_voucher(env, kShift, *Decimal::parse("99000.50"),
                                                                 std::nullopt));
         },
         "POST", "http://shop.test/api/tenant/pos-shifts/close-with-voucher",
         R"({"shiftId":"11111111-1111-4111-8111-111111111111","actualCash":"99000.50","createJournalEntry":false})"},
        {"close with notes",
         [](auto env) {
             (void)run_now(voucher_api::close_shift_with_voucher(env, kShift, Decimal(5), "Faltó \"algo\""));
         },
         "POST", "http://shop.test/api/tenant/pos-shifts/close-with-voucher",
         R"({"shiftId":"11111111-1111-4111-8111-111111111111","actualCash":"5","notes":"Faltó \"algo\"","createJournalEntry":false})"},
        {"vouchers of a day",
         [&](auto env) { (void)run_now(voucher_api::fetch_vouchers(env, from, to, std::nullopt)); }, "GET",
         "http://shop.test/api/tenant/pos-shifts/vouchers?from=2025-03-07T00%3A00%3A00%2B00%3A00"
         "&to=2025-03-07T23%3A59%3A59.500%2B00%3A00",
         std::nullopt},
        {"vouchers of a register",
         [&](auto env) { (void)run_now(voucher_api::fetch_vouchers(env, from, from, kRegister)); }, "GET",
         "http://shop.test/api/tenant/pos-shifts/vouchers?from=2025-03-07T00%3A00%3A00%2B00%3A00"
         "&to=2025-03-07T00%3A00%3A00%2B00%3A00&registerId=22222222-2222-4222-8222-222222222222",
         std::nullopt},
        {"shift sales", [](auto env) { (void)run_now(voucher_api::fetch_shift_sales(env, kShift)); }, "GET",
         "http://shop.test/api/tenant/pos-shifts/11111111-1111-4111-8111-111111111111/invoices",
         std::nullopt},
        {"report", [](auto env) { (void)run_now(shift_report_api::fetch_shift_report(env, kShift)); }, "GET",
         "http://shop.test/api/tenant/pos-shifts/report?shiftId=11111111-1111-4111-8111-111111111111",
         std::nullopt},
        {"returns", [](auto env) { (void)run_now(shift_report_api::fetch_shift_returns(env, kShift)); },
         "GET", "http://shop.test/api/tenant/pos-shifts/11111111-1111-4111-8111-111111111111/returns",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::Env f;
        // Token mode with a token set is what the header check at the end of the loop depends on.
        f.token_mode = true;
        f.token = "tok-1";
        f.transport->reply(200, "[]");
        c.call(f.api());
        ASSERT_EQ(f.transport->requests.size(), 1u);
        // Refers into the transport's own list, so it is valid only while this iteration's Env
        // lives.
        const auto& sent = f.transport->requests[0];
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.url, c.url);
        EXPECT_EQ(sent.body, c.body);
        // Credentials are requested even though a token is sent as well; the two are not
        // alternatives.
        EXPECT_TRUE(sent.credentials_include);
        EXPECT_EQ(sent.header("X-Pos-Access-Token"), "tok-1");
    }
}

// Maps scripted answers to outcomes for the six shift calls. Here a refused request keeps its
// status and raw body under Kind::Http, with no search for an "error" field.
TEST(ShiftRequests, OutcomeOfEachAnswer) {
    using Call = std::function<Outcome(http_client::ApiEnv)>;
    // The result holds an optional shift, so ok(0) stands for a successful answer with no open
    // shift and ok(1) for one found.
    const Call open = [](auto env) {
        return outcome(run_now(shift_status_api::fetch_open_shift_for_register(env, kRegister)));
    };
    const Call close = [](auto env) {
        return outcome(run_now(voucher_api::close_shift_with_voucher(env, kShift, Decimal(1), std::nullopt)));
    };
    const Call vouchers = [](auto env) {
        return outcome(run_now(voucher_api::fetch_vouchers(env, DateTime(), DateTime(), std::nullopt)));
    };
    const Call sales = [](auto env) { return outcome(run_now(voucher_api::fetch_shift_sales(env, kShift))); };
    const Call report = [](auto env) {
        return outcome(run_now(shift_report_api::fetch_shift_report(env, kShift)));
    };
    const Call returns = [](auto env) {
        return outcome(run_now(shift_report_api::fetch_shift_returns(env, kShift)));
    };
    // Left without its closing brace so that each row can append further fields, or just close it.
    const std::string open_row =
        R"({"shiftId":"11111111-1111-4111-8111-111111111111","cashierUserId":"22222222-2222-4222-8222-222222222222")";
    struct Case {
        const char* name;
        Call call;
        Reply reply;
        Outcome want;
    };
    // Only the first row of the open-shift answer counts: in "closed in capitals" a second row
    // that would pass as open is ignored. A row is closed by its status, in any letter case, or by
    // a closedAt value. A blank body is unreadable for the open shift, the close and the report,
    // but an empty list for vouchers, sales and returns. One bad row makes the whole sales list
    // unreadable, and the same voucher twice counts as two.
    const std::vector<Case> cases = {
        {"open row", open, {200, "[" + open_row + ",\"status\":\"open\"}]"}, ok(1)},
        {"row without status is open", open, {200, "[" + open_row + "}]"}, ok(1)},
        {"closed in capitals",
         open,
         {200, "[" + open_row + ",\"status\":\"ClOsEd\"}," + open_row + "}]"},
         ok(0)},
        {"closedAt set",
         open,
         {200, "[" + open_row + ",\"closedAt\":\"2025-03-07T18:05:09-05:00\"}]"},
         ok(0)},
        {"no rows", open, {200, "[]"}, ok(0)},
        {"open: blank body", open, {200, "  "}, unreadable()},
        {"open: 401", open, {401, "x"}, err(Kind::Unauthorized)},
        {"open: 503", open, {503, "caído"}, err(Kind::Http, 503, "caído")},
        {"open: no network", open, {0, "Failed to fetch"}, err(Kind::Network, 0, "Failed to fetch")},
        {"close: voucher", close, {200, kVoucher}, ok(1)},
        {"close: voucher without squareStatus",
         close,
         {200, R"({"voucherId":"66666666-6666-4666-8666-666666666666"})"},
         unreadable()},
        {"close: blank", close, {200, ""}, unreadable()},
        {"close: 400",
         close,
         {400, R"({"message":"Turno cerrado"})"},
         err(Kind::Http, 400, R"({"message":"Turno cerrado"})")},
        {"close: 401", close, {401, ""}, err(Kind::Unauthorized)},
        {"vouchers: list", vouchers, {200, std::string("[") + kVoucher + "," + kVoucher + "]"}, ok(2)},
        {"vouchers: blank", vouchers, {200, " \n"}, ok(0)},
        {"vouchers: object", vouchers, {200, "{}"}, unreadable()},
        {"vouchers: 500", vouchers, {500, ""}, err(Kind::Http, 500, "")},
        {"sales: blank", sales, {200, ""}, ok(0)},
        {"sales: bad row", sales, {200, R"([{"saleId":"x"}])"}, unreadable()},
        {"report: minimal", report, {200, kReport}, ok(1)},
        {"report: blank", report, {200, ""}, unreadable()},
        {"report: no grandTotal",
         report,
         {200, R"({"shiftId":"11111111-1111-4111-8111-111111111111"})"},
         unreadable()},
        {"report: 404", report, {404, "no"}, err(Kind::Http, 404, "no")},
        {"returns: list", returns, {200, std::string("[") + kReturn + "]"}, ok(1)},
        {"returns: blank", returns, {200, "\t"}, ok(0)},
        {"returns: not json", returns, {200, "<html>"}, unreadable()},
        {"returns: 401", returns, {401, ""}, err(Kind::Unauthorized)},
    };
    for (const auto& c : cases) {
        fakes::Env f;
        script(f, c.reply);
        // The transport is scripted before the call, and status 0 in the table stands for a
        // request that got no answer.
        expect_outcome(c.call(f.api()), c.want, c.name);
    }
}

// Feeds bodies straight to the readers to check field values and defaults, which the counts in the
// outcome table cannot show.
TEST(ShiftRequests, ReadingsOfRowsAndReport) {
    // The first row leaves out its optional fields and has an empty entryType; the second sets
    // them and refers to another invoice. Both share one saleId, so they also show that rows are
    // not merged by id.
    auto sales = voucher_api::read_shift_sales(std::string(R"([
        {"saleId":"66666666-6666-4666-8666-666666666666","clientCreatedAt":"2025-03-07T13:05:09-05:00",
         "paymentMethod":"Cash","total":11900,"status":"Posted","entryType":""},
        {"saleId":"66666666-6666-4666-8666-666666666666","clientCreatedAt":"2025-03-07T18:05:09Z",
         "paymentMethod":"Card","total":"5000","status":"Voided","entryType":"void","invoiceNumber":"FV-9",
         "relatedSalesInvoiceId":"44444444-4444-4444-8444-444444444444"}])"));
    ASSERT_TRUE(sales);
    ASSERT_EQ(sales->size(), 2u);
    const auto& plain = (*sales)[0];
    // A missing invoice number is shown as an em dash.
    EXPECT_EQ(plain.invoice_number, "\u2014");
    // An empty entryType is read as "sale", not kept as an empty string.
    EXPECT_EQ(plain.entry_type, "sale");
    EXPECT_EQ(plain.source, "pos");
    // With no related invoice the row's own saleId serves as the invoice id.
    EXPECT_EQ(plain.sales_invoice_id, id("66666666-6666-4666-8666-666666666666"));
    // 13:05:09 at -05:00 is the same instant as 18:05:09 UTC.
    EXPECT_EQ(plain.created_at, *DateTime::from_civil(2025, 3, 7, 18, 5, 9));
    EXPECT_EQ(plain.customer_name, "");
    EXPECT_FALSE(plain.customer_id);
    const auto& related = (*sales)[1];
    // A related invoice takes precedence over saleId, so both fields hold the same id.
    EXPECT_EQ(related.sales_invoice_id, kInvoice);
    EXPECT_EQ(related.related_sales_invoice_id, kInvoice);
    EXPECT_EQ(related.invoice_number, "FV-9");
    EXPECT_EQ(related.entry_type, "void");

    auto report = shift_report_api::read_report(std::string(kReport));
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->returns.empty());
    // Absent counts and amounts read as zero, while the absent opening time stays empty and is not
    // replaced by a default date.
    EXPECT_EQ(report->voids_count, 0);
    EXPECT_EQ(report->initial_cash, Decimal(0));
    EXPECT_EQ(report->sales_count, 3);
    EXPECT_FALSE(report->opened_at);
}

// Without a server address the open-shift lookup and the other shift calls behave differently, so
// the lookup is checked apart from the table.
TEST(ShiftRequests, MissingServerAddressSendsNothing) {
    fakes::Env f;
    f.base = "";
    auto env = f.api();
    auto open = run_now(shift_status_api::fetch_open_shift_for_register(env, kRegister));
    // The lookup succeeds and reports no shift. The first check is on the result, the second on
    // the optional inside it; a caller cannot tell this from a server that has no open shift.
    ASSERT_TRUE(open);
    EXPECT_FALSE(*open);
    struct Case {
        Outcome got;
        const char* text;
    };
    // The close, voucher and sales calls share one general text, while the report and the returns
    // each name what was being consulted.
    const std::vector<Case> cases = {
        {outcome(run_now(voucher_api::close_shift_with_voucher(env, kShift, Decimal(1), std::nullopt))),
         "Configura la URL del BFF."},
        {outcome(run_now(voucher_api::fetch_vouchers(env, DateTime(), DateTime(), std::nullopt))),
         "Configura la URL del BFF."},
        {outcome(run_now(voucher_api::fetch_shift_sales(env, kShift))), "Configura la URL del BFF."},
        {outcome(run_now(shift_report_api::fetch_shift_report(env, kShift))),
         "Configura la URL del BFF para consultar el reporte."},
        {outcome(run_now(shift_report_api::fetch_shift_returns(env, kShift))),
         "Configura la URL del BFF para consultar devoluciones del turno."},
    };
    for (const auto& c : cases) expect_outcome(c.got, err(Kind::Message, 0, c.text), c.text);
    // The lookup above used the same environment, so this covers it together with the five calls
    // in the table.
    EXPECT_TRUE(f.transport->requests.empty());
}

}  // namespace

}  // namespace shift_requests_test
