// Invoice reads, pending invoices and the payment of one of them.
#include <functional>

#include "infrastructure/api/invoices_api.hpp"
#include "infrastructure/api/pending_payments_api.hpp"
#include "office_harness.hpp"

namespace invoice_requests_test {

namespace {

using namespace office;
using namespace quillmark_ui::infrastructure::api;
using fakes::run_now;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::datetime::CivilDate;

// Checks the invoice reads, the pending invoices of a shift and the payment of one invoice.
// Requests are compared by method, URL and body, then scripted answers by their outcome; the
// payment is also left unanswered until its timer fires. read_pending is called directly on bodies
// in both accepted shapes, with no transport. The last test clears the base address and expects
// each call to fail with its own text before anything is sent. The two JSON constants here are the
// rows from which list answers are put together.
const char* const kSummary =
    R"({"salesInvoiceId":"44444444-4444-4444-8444-444444444444","invoiceNumber":"FV-1",
 "customerName":"Ana","total":"11900","paymentMethod":"Cash","createdAt":"2025-03-07T18:05:09Z","status":"Posted",
 "source":"pos","entryType":"sale"})";
// Two amounts are numbers and one is text. Rows like this are expected to be readable, so both
// forms have to be accepted.
const char* const kPendingRow =
    R"({"salesInvoiceId":"44444444-4444-4444-8444-444444444444","invoiceNumber":"FV-1",
 "customerName":"Ana","totalAmount":100,"amountPaid":"0","amountPending":100,"status":"Pending",
 "invoiceDate":"2025-03-07T18:05:09Z"})";

// Only the request matters here. Each call gets the same "[]" answer, and whatever it makes of
// that is thrown away.
TEST(InvoiceRequests, RequestsSentForTheirInputs) {
    using Call = std::function<void(http_client::ApiEnv)>;
    struct Case {
        const char* name;
        Call call;
        const char* method;
        // An invoice number is trimmed and encoded as one path segment: in "FV 10/2+ñ" the slash
        // becomes %2F, as a bare one would split the path, and the plus becomes %2B. The daily
        // summary has a date parameter only when a day is given.
        std::string url;
        // A payment without a register sends registerId as an explicit null and does not drop the
        // key. Amounts are text and keep their scale, so "50.00" stays "50.00".
        std::optional<std::string> body;
    };
    // The payment method name is cut to 20 bytes without splitting a character.
    // "Transferenciabancolombia" has 24 and becomes "Transferenciabancolo". In "Transferencia
    // bancaña" the ñ takes bytes 20 and 21, so the cut falls before it and leaves the 19 bytes of
    // "Transferencia banca".
    const std::vector<Case> cases = {
        {"daily summary of a day",
         [](auto env) {
             (void)run_now(invoices_api::fetch_daily_summary(env, CivilDate{2025, 3, 7}));
         },
         "GET", "http://shop.test/api/tenant/pos-checkout/daily-summary?date=2025-03-07", std::nullopt},
        {"daily summary of today",
         [](auto env) { (void)run_now(invoices_api::fetch_daily_summary(env, std::nullopt)); }, "GET",
         "http://shop.test/api/tenant/pos-checkout/daily-summary", std::nullopt},
        {"shift invoices", [](auto env) { (void)run_now(invoices_api::fetch_shift_invoices(env, kShift)); },
         "GET",
         "http://shop.test/api/tenant/pos-checkout/shift/11111111-1111-4111-8111-111111111111/invoices",
         std::nullopt},
        {"lines", [](auto env) { (void)run_now(invoices_api::fetch_invoice_lines(env, kInvoice)); }, "GET",
         "http://shop.test/api/tenant/pos-checkout/invoice/44444444-4444-4444-8444-444444444444/lines",
         std::nullopt},
        {"payments", [](auto env) { (void)run_now(invoices_api::fetch_invoice_payments(env, kInvoice)); },
         "GET",
         "http://shop.test/api/tenant/pos-checkout/invoice/44444444-4444-4444-8444-444444444444/payments",
         std::nullopt},
        {"by number, trimmed and encoded",
         [](auto env) { (void)run_now(invoices_api::fetch_invoice_by_number(env, "  FV 10/2+ñ \n")); }, "GET",
         "http://shop.test/api/tenant/pos-checkout/invoices/by-number/FV%2010%2F2%2B%C3%B1", std::nullopt},
        {"pending of a shift",
         [](auto env) { (void)run_now(pending_payments_api::fetch_pending_for_shift(env, kShift)); }, "GET",
         "http://shop.test/api/tenant/pos-checkout/"
         "pending-invoices?shiftId=11111111-1111-4111-8111-111111111111",
         std::nullopt},
        {"payment without register, long method name",
         [](auto env) {
             (void)run_now(pending_payments_api::apply_payment(
                 env, kInvoice, std::nullopt, kOther, "Transferenciabancolombia", *Decimal::parse("50.00")));
         },
         "POST",
         "http://shop.test/api/tenant/pos-checkout/44444444-4444-4444-8444-444444444444/apply-payment",
         R"({"registerId":null,"payments":[{"method":"Transferenciabancolo","amount":"50.00","posPaymentMethodId":"55555555-5555-4555-8555-555555555555"}]})"},
        {"payment cut inside a character keeps it whole",
         [](auto env) {
             (void)run_now(pending_payments_api::apply_payment(env, kInvoice, kRegister, kOther,
                                                               "Transferencia bancaña", Decimal(7)));
         },
         "POST",
         "http://shop.test/api/tenant/pos-checkout/44444444-4444-4444-8444-444444444444/apply-payment",
         R"({"registerId":"22222222-2222-4222-8222-222222222222","payments":[{"method":"Transferencia banca","amount":"7","posPaymentMethodId":"55555555-5555-4555-8555-555555555555"}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Env for each row, so that index 0 below is the request of this row.
        fakes::Env f;
        f.transport->reply(200, "[]");
        c.call(f.api());
        // Guards the indexing below and fails a call that sends more than one request.
        ASSERT_EQ(f.transport->requests.size(), 1u);
        EXPECT_EQ(f.transport->requests[0].method, c.method);
        EXPECT_EQ(f.transport->requests[0].url, c.url);
        EXPECT_EQ(f.transport->requests[0].body, c.body);
    }
    // Only the payment carries the 60 s limit.
    fakes::Env f;
    // With the answer held back, only the timer can end the payment.
    f.transport->hold = true;
    // Started without waiting; the task stays open until the timer is fired by hand.
    auto pending = quillmark_ui::infrastructure::task::start(
        pending_payments_api::apply_payment(f.api(), kInvoice, std::nullopt, kOther, "Efectivo", Decimal(1)));
    ASSERT_EQ(f.timer->started, (std::vector<std::uint32_t>{60000}));
    f.timer->fire_all();
    // Firing the timer has to finish the task by itself, and await_resume may be called only once
    // it has.
    ASSERT_TRUE(pending.is_set());
    auto timed_out = pending.await_resume();
    ASSERT_FALSE(timed_out);
    EXPECT_EQ(timed_out.error().kind(), Kind::Network);
    // The text names the same 60 s as the 60000 ms above, so the two have to change together.
    EXPECT_EQ(timed_out.error().text(),
              "La solicitud tardó más de 60 s. Revisa tu conexión e inténtalo de nuevo.");
    // Ends the held request with a late success, after the timeout has been taken as the result.
    f.transport->finish(fakes::http::TransportAnswer{200, {}, std::string("{}")});
}

// The payment treats a 401 differently from the daily summary: it stays an Http error with its
// status and text, where the summary reports Unauthorized. Code that reacts to Unauthorized alone
// would therefore miss an expired session during a payment.
TEST(InvoiceRequests, OutcomeOfEachAnswer) {
    using Call = std::function<Outcome(http_client::ApiEnv)>;
    const Call summary = [](auto env) {
        return outcome(run_now(invoices_api::fetch_daily_summary(env, std::nullopt)));
    };
    const Call shift = [](auto env) {
        return outcome(run_now(invoices_api::fetch_shift_invoices(env, kShift)));
    };
    const Call lines = [](auto env) {
        return outcome(run_now(invoices_api::fetch_invoice_lines(env, kInvoice)));
    };
    const Call payments = [](auto env) {
        return outcome(run_now(invoices_api::fetch_invoice_payments(env, kInvoice)));
    };
    const Call by_number = [](auto env) {
        return outcome(run_now(invoices_api::fetch_invoice_by_number(env, "FV-1")));
    };
    const Call pay = [](auto env) {
        return outcome(run_now(
            pending_payments_api::apply_payment(env, kInvoice, kRegister, kOther, "Efectivo", Decimal(1))));
    };
    // Mixes a text amount with a numeric one, and both have to be read. The "{}" row shows that
    // these fields cannot all be missing.
    const std::string paid =
        R"({"salesInvoiceId":"44444444-4444-4444-8444-444444444444","status":"Paid","amountPaid":"100","amountPending":0})";
    struct Case {
        const char* name;
        Call call;
        // A status of 0 means no answer arrived; the text beside it is expected unchanged in the
        // Network error.
        Reply reply;
        Outcome want;
    };
    // What a blank body means depends on the call. For the lists of a shift, lines or payments it
    // is ok(0), for the daily summary it is an empty summary and so ok(1), and for a search by
    // number it is unreadable, because one invoice was asked for. A summary that has a body but
    // lacks its total is unreadable too.
    const std::vector<Case> cases = {
        {"summary: blank is the empty summary", summary, {200, " "}, ok(1)},
        {"summary: missing total", summary, {200, R"({"date":"2025-03-07T00:00:00Z"})"}, unreadable()},
        {"summary: 401", summary, {401, ""}, err(Kind::Unauthorized)},
        {"shift: blank", shift, {200, ""}, ok(0)},
        {"shift: two", shift, {200, std::string("[") + kSummary + "," + kSummary + "]"}, ok(2)},
        {"shift: 500", shift, {500, "boom"}, err(Kind::Http, 500, "boom")},
        {"lines: blank", lines, {200, "\n"}, ok(0)},
        {"lines: bad", lines, {200, "[1]"}, unreadable()},
        {"payments: blank", payments, {200, ""}, ok(0)},
        {"payments: offline", payments, {0, "Failed to fetch"}, err(Kind::Network, 0, "Failed to fetch")},
        {"by number: found", by_number, {200, kSummary}, ok(1)},
        {"by number: blank is unreadable", by_number, {200, ""}, unreadable()},
        {"by number: 404", by_number, {404, "No existe"}, err(Kind::Http, 404, "No existe")},
        {"pay: 200", pay, {200, paid}, ok(1)},
        {"pay: 201", pay, {201, paid}, ok(1)},
        {"pay: unreadable", pay, {200, "{}"}, unreadable()},
        {"pay: 401 keeps its status", pay, {401, "expirada"}, err(Kind::Http, 401, "expirada")},
        {"pay: 409",
         pay,
         {409, R"({"message":"Ya pagada"})"},
         err(Kind::Http, 409, R"({"message":"Ya pagada"})")},
        {"pay: offline", pay, {0, "refused"}, err(Kind::Network, 0, "refused")},
    };
    for (const auto& c : cases) {
        fakes::Env f;
        // Sets the answer first, as the call below runs to its end at once.
        script(f, c.reply);
        expect_outcome(c.call(f.api()), c.want, c.name);
    }
}

// The body may be an object with invoices and a warning, or a bare array of rows, which has no
// place for a warning.
TEST(InvoiceRequests, PendingInvoicesInBothForms) {
    struct Case {
        const char* name;
        std::string body;
        // When false, rows and warning are not looked at; the error kind is checked instead.
        bool readable;
        std::size_t rows;
        std::optional<std::string> warning;
    };
    // A warning is kept exactly as sent, outer blanks included, but one of blanks only counts as
    // none. "{}" is readable with no rows, whereas an empty body is an error. One bad row makes
    // the whole answer unreadable.
    const std::vector<Case> cases = {
        {"current form with warning",
         std::string(R"({"invoices":[)") + kPendingRow + R"(],"warning":" Turno antiguo "})", true, 1,
         " Turno antiguo "},
        {"blank warning dropped", std::string(R"({"invoices":[)") + kPendingRow + R"(],"warning":"  "})",
         true, 1, std::nullopt},
        {"null warning", R"({"invoices":[],"warning":null})", true, 0, std::nullopt},
        {"empty object", "{}", true, 0, std::nullopt},
        {"bare array", std::string("[") + kPendingRow + "," + kPendingRow + "," + kPendingRow + "]", true, 3,
         std::nullopt},
        {"empty bare array", "[]", true, 0, std::nullopt},
        {"empty body", "", false, 0, std::nullopt},
        {"row without status", R"([{"salesInvoiceId":"44444444-4444-4444-8444-444444444444"}])", false, 0,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = pending_payments_api::read_pending(c.body);
        // Checked before the result is used, so that a wrong verdict ends the test here and
        // neither branch below reads a missing value or error.
        ASSERT_EQ(bool(r), c.readable);
        if (!r) {
            EXPECT_EQ(r.error().kind(), Kind::InvalidResponse);
            // Moves on to the next row, as there is no value whose rows could be counted.
            continue;
        }
        EXPECT_EQ(r->rows.size(), c.rows);
        EXPECT_EQ(r->warning, c.warning);
    }
}

// A missing address is reported as a Message error with status 0, so it cannot be mistaken for an
// answer from the server.
TEST(InvoiceRequests, MissingServerAddressSendsNothing) {
    fakes::Env f;
    // Has to come before api(), which builds the env used by all the rows.
    f.base = "";
    auto env = f.api();
    struct Case {
        Outcome got;
        const char* text;
    };
    // The calls run while this list is filled. The five invoice reads each name their own purpose,
    // while the pending list and the payment share one short text.
    const std::vector<Case> cases = {
        {outcome(run_now(invoices_api::fetch_daily_summary(env, std::nullopt))),
         "Configura la URL del BFF para el resumen diario."},
        {outcome(run_now(invoices_api::fetch_shift_invoices(env, kShift))),
         "Configura la URL del BFF para listar facturas del turno."},
        {outcome(run_now(invoices_api::fetch_invoice_lines(env, kInvoice))),
         "Configura la URL del BFF para cargar líneas de factura."},
        {outcome(run_now(invoices_api::fetch_invoice_payments(env, kInvoice))),
         "Configura la URL del BFF para cargar pagos de factura."},
        {outcome(run_now(invoices_api::fetch_invoice_by_number(env, "1"))),
         "Configura la URL del BFF para buscar facturas."},
        {outcome(run_now(pending_payments_api::fetch_pending_for_shift(env, kShift))),
         "Configura la URL del BFF."},
        {outcome(run_now(
             pending_payments_api::apply_payment(env, kInvoice, std::nullopt, kOther, "E", Decimal(1)))),
         "Configura la URL del BFF."},
    };
    // The expected text doubles as the label of the row, so the two rows with the same text look
    // alike in a failure.
    for (const auto& c : cases) expect_outcome(c.got, err(Kind::Message, 0, c.text), c.text);
    // One check is enough for the table, since a request from any row would be recorded in the
    // shared transport.
    EXPECT_TRUE(f.transport->requests.empty());
}

}  // namespace

}  // namespace invoice_requests_test
