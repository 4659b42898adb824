// The back-office requests against the fake shop server: what one request posts, a later
// read sees; refusals reach the caller in each endpoint group's own error form.
#include <gtest/gtest.h>

#include "../infrastructure/fake_transport.hpp"
#include "../infrastructure/run_task.hpp"
#include "common/json/json.hpp"
#include "infrastructure/api/auth_api.hpp"
#include "infrastructure/api/credit_balance_api.hpp"
#include "infrastructure/api/customers_api.hpp"
#include "infrastructure/api/expense_api.hpp"
#include "infrastructure/api/geo_api.hpp"
#include "infrastructure/api/inventory_api.hpp"
#include "infrastructure/api/invoices_api.hpp"
#include "infrastructure/api/layaway_api.hpp"
#include "infrastructure/api/orders_api.hpp"
#include "infrastructure/api/pending_payments_api.hpp"
#include "infrastructure/api/receipt_api.hpp"
#include "infrastructure/api/returns_api.hpp"
#include "infrastructure/api/shift_report_api.hpp"
#include "infrastructure/api/shift_status_api.hpp"
#include "infrastructure/api/voucher_api.hpp"
#include "live_shop.hpp"

namespace live_shop_test {

namespace {

using namespace quillmark_ui::infrastructure::api;
using fakes::run_now;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;
using quillmark_ui::core::PosError;
using quillmark_ui::core::Uuid;
using Kind = PosError::Kind;

// These ids are repeated as plain text in the JSON of open_shift and sell: register, shift,
// product variant, customer and payment method. Change a constant and its literal together. The
// parse results are dereferenced unchecked, so each text must be a well-formed UUID.
const Uuid kRegister = *Uuid::parse("5f0e6d2c-8a41-4b3e-a2f7-9c1d0e4b6a11");
const Uuid kShift = *Uuid::parse("11111111-1111-4111-8111-111111111111");
const Uuid kCafe = *Uuid::parse("c0ffee00-0000-4000-8000-000000000001");
const Uuid kAna = *Uuid::parse("c1000000-0000-4000-8000-000000000001");
const Uuid kCash = *Uuid::parse("a1b2c3d4-0001-4000-8000-000000000001");
const Uuid kPending = *Uuid::parse("f1000000-0000-4000-8000-000000000001");

// The text must be a valid decimal, since the parse result is dereferenced without a check.
Decimal dec(const char* t) {
    return *Decimal::parse(t);
}

// Each test gets its own server process, transport and cookie, so sales, stock and sessions from
// one test do not reach another. SetUp also logs in, so a test body starts with a session.
class LiveShop : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here returns from SetUp and the test body does not run. Whatever makes start
        // return false ends in this skip, not in a failure.
        if (!shop_.start()) GTEST_SKIP() << "shop-fixture not built beside the test program";
        env_.transport = std::make_shared<live::SocketTransport>(shop_.port());
        env_.timer = std::make_shared<fakes::FakeTimer>();
        // The address is captured by value, so the callback does not depend on the fixture object.
        env_.base_url = [base = shop_.base()] { return base; };
        // No access token is sent; the session rests on the cookie that the transport stores from
        // the login reply.
        env_.send_access_token = [] { return false; };
        env_.access_token = [] { return std::optional<std::string>{}; };
        env_.now_unix_ms = [] { return std::int64_t{0}; };
        // A fatal check, because the requests in the tests need the session. GoogleTest does not
        // run the test body after a fatal failure in SetUp.
        ASSERT_TRUE(
            run_now(auth_api::post_pos_login(env_, "DEMO", "cajero", "cajero123", kRegister, std::nullopt)));
    }

    // The opening cash of 100000 is the base of the expected cash checked when the shift is
    // closed. A failed ASSERT returns only from this helper, so the calling test carries on with
    // the failure recorded.
    void open_shift() {
        auto opened = run_now(http_client::post_json_credentials(
            env_, shop_.base() + "/api/tenant/pos-shifts/open",
            R"({"terminalLabel":null,"shiftId":"11111111-1111-4111-8111-111111111111","initialCash":"100000","registerId":"5f0e6d2c-8a41-4b3e-a2f7-9c1d0e4b6a11"})"));
        ASSERT_TRUE(opened);
    }

    // sell: one sale of a coffee at 11900 paid in cash, answered with its invoice.
    Uuid sell(const char* local_id) {
        // The amounts must agree with each other: 10000 net plus 19% tax of 1900 gives the line
        // total 11900, which the single cash payment covers. The caller supplies localId, the
        // sale's own id.
        auto sold = run_now(http_client::post_json_raw(
            env_, shop_.base() + "/api/tenant/pos-checkout",
            std::string(R"({"localId":")") + local_id +
                R"(","shiftId":"11111111-1111-4111-8111-111111111111","clientCreatedAt":"2025-03-07T10:00:00+00:00","customerId":"c1000000-0000-4000-8000-000000000001","lines":[{"productVariantId":"c0ffee00-0000-4000-8000-000000000001","description":"Café molido 250 g","quantity":"1","unitPriceWithTax":"11900","taxRate":"19","subTotal":"10000","taxAmount":"1900","lineTotal":"11900","discountValue":"0","discountType":"%","discountAmount":"0"}],"payments":[{"posPaymentMethodId":"a1b2c3d4-0001-4000-8000-000000000001","method":"Cash","amount":"11900"}]})"));
        // EXPECT is used because ASSERT expands to a plain return, which does not compile in a
        // function that returns a Uuid.
        EXPECT_TRUE(sold && sold->status == 201);
        auto parsed = common::json::parse(sold->body);
        return *Uuid::parse(parsed->find("salesInvoiceId")->as_text());
    }

    // Asks the shop itself for its record of requests, so a test can check what went over the wire
    // and not only what the client code returned.
    std::string requests_log() {
        return *run_now(http_client::get_text_credentials(env_, shop_.base() + "/__fixture/requests"));
    }

    // Members are destroyed in reverse order: env_ with its transport goes first, then the server
    // process is stopped.
    live::Shop shop_;
    http_client::ApiEnv env_;
};

// Follows one shift in order, since each step feeds the sums checked later: opening, sale, return,
// expense, report, close, then the voucher list. Moving or changing an amount alters the figures
// at the report and at the close.
TEST_F(LiveShop, ShiftLifeFromOpeningToVoucher) {
    open_shift();
    auto open = run_now(shift_status_api::fetch_open_shift_for_register(env_, kRegister));
    // Two levels are checked: the outer one says the request succeeded, the inner one that the
    // register has an open shift.
    ASSERT_TRUE(open && *open);
    EXPECT_EQ((*open)->shift_id, kShift);

    const Uuid invoice = sell("70000000-0000-4000-8000-000000000001");
    auto sales = run_now(voucher_api::fetch_shift_sales(env_, kShift));
    ASSERT_TRUE(sales);
    ASSERT_EQ(sales->size(), 1u);
    EXPECT_EQ((*sales)[0].sales_invoice_id, invoice);
    EXPECT_EQ((*sales)[0].total, Decimal(11900));

    // A return of the sale's line is part of the shift and becomes the customer's credit.
    auto lines = run_now(invoices_api::fetch_invoice_lines(env_, invoice));
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1u);
    // Returns the full quantity of the only line, using the detail id that the shop gave it. Net
    // 10000 plus tax 1900 makes the 11900 expected below.
    quillmark_ui::domain::return_order::PosReturnRequest request{
        invoice,
        kAna,
        "Empaque roto",
        {{(*lines)[0].sales_detail_id, kCafe, "Café molido 250 g", Decimal(1), Decimal(10000), Decimal(1900),
          std::nullopt}}};
    auto returned = run_now(returns_api::submit_return(env_, request));
    ASSERT_TRUE(returned) << returned.error().text();
    EXPECT_EQ(returned->total_amount, Decimal(11900));
    // Sending the same request again must fail, as the one unit sold has already been returned.
    // The refusal arrives as an Http error that keeps its status.
    auto again = run_now(returns_api::submit_return(env_, request));
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().kind(), Kind::Http);
    EXPECT_EQ(again.error().status(), 400);
    auto shift_returns = run_now(shift_report_api::fetch_shift_returns(env_, kShift));
    ASSERT_TRUE(shift_returns);
    ASSERT_EQ(shift_returns->size(), 1u);
    EXPECT_EQ((*shift_returns)[0].return_number, returned->return_number);
    auto balance = run_now(credit_balance_api::fetch_balance(env_, kAna));
    ASSERT_TRUE(balance);
    // The return added 11900, so 31900 means that Ana already had 20000 of credit.
    EXPECT_EQ(balance->total_available, dec("31900.00"));

    // An expense of the shift, with a picture, lowers the cash expected at the close.
    quillmark_ui::domain::expense::CreatePosExpenseRequest expense;
    expense.voucher_date = *DateTime::from_civil(2025, 3, 7, 11, 0, 0);
    expense.amount = dec("900");
    expense.expense_account_id = kCafe;
    expense.payment_source_account_id = kCafe;
    expense.pos_shift_id = kShift;
    auto created = run_now(expense_api::create_expense(env_, expense));
    ASSERT_TRUE(created) << created.error().text();
    // The hex escape ends at "j" because that is not a hex digit. A letter from a to f right after
    // \xD8 would be read as part of the escape.
    live::UploadFile picture{"recibo.jpg", "\xFF\xD8jpeg"};
    auto upload = run_now(expense_api::upload_expense_attachment(
        env_, created->expense_voucher_id, {}, [&picture](const expense_api::AttachmentFile&) {
            // The form only borrows picture, a local variable, so the deleter does nothing; a real
            // delete would free stack memory. The pointer must refer to a live::UploadFile,
            // because SocketTransport casts it back to that type.
            return tl::expected<http_client::FormData, expense_api::FormFailure>(
                http_client::FormData{std::shared_ptr<void>(&picture, [](void*) {})});
        }));
    ASSERT_TRUE(upload) << upload.error().text();
    auto found = run_now(expense_api::fetch_expense_by_voucher_number(env_, *created->voucher_number));
    ASSERT_TRUE(found);
    // Reading the expense back by its number shows that the upload was attached to this voucher,
    // and not merely accepted.
    EXPECT_EQ(found->attachment_count, 1);

    auto report = run_now(shift_report_api::fetch_shift_report(env_, kShift));
    ASSERT_TRUE(report) << report.error().text();
    EXPECT_EQ(report->sales_count, 1);
    EXPECT_EQ(report->expenses_total, Decimal(900));
    EXPECT_EQ(report->returns_count, 1);

    // The counted cash matches the expected sum: 100000 opening + 11900 sale - 900 expense =
    // 111000. The return does not lower it, as it became credit and no cash left the drawer. A
    // difference of zero gives "balanced".
    auto voucher = run_now(voucher_api::close_shift_with_voucher(env_, kShift, dec("111000"), std::nullopt));
    ASSERT_TRUE(voucher) << voucher.error().text();
    EXPECT_EQ(voucher->expected_cash, Decimal(111000));
    EXPECT_EQ(voucher->square_status, "balanced");
    // A closed shift cannot be closed again, whatever amount is counted; the conflict comes back
    // as 409.
    auto closed_again = run_now(voucher_api::close_shift_with_voucher(env_, kShift, dec("1"), std::nullopt));
    ASSERT_FALSE(closed_again);
    EXPECT_EQ(closed_again.error().status(), 409);
    auto none = run_now(shift_status_api::fetch_open_shift_for_register(env_, kRegister));
    ASSERT_TRUE(none);
    // The request itself succeeds and the inner value is empty: having no open shift is an answer,
    // not an error.
    EXPECT_FALSE(*none);
    // The window reaches 60 seconds to each side of the closing time the shop reported, so the
    // test does not rely on its own clock agreeing with the server's.
    auto vouchers = run_now(
        voucher_api::fetch_vouchers(env_, DateTime::from_unix(voucher->closed_at.unix_seconds() - 60),
                                    DateTime::from_unix(voucher->closed_at.unix_seconds() + 60), kRegister));
    ASSERT_TRUE(vouchers) << vouchers.error().text();
    ASSERT_EQ(vouchers->size(), 1u);
    EXPECT_EQ((*vouchers)[0].voucher_id, voucher->voucher_id);

    // The shop recorded what was asked, encoded as sent.
    const std::string log = requests_log();
    EXPECT_NE(log.find(R"("path":"/api/tenant/pos-returns")"), std::string::npos);
    // The "=" form can only match a query string, since the JSON bodies write the key as
    // "registerId": with a colon.
    EXPECT_NE(log.find("registerId=5f0e6d2c-8a41-4b3e-a2f7-9c1d0e4b6a11"), std::string::npos);
    EXPECT_NE(log.find("from="), std::string::npos);
}

// Takes one order through its life: published twice under one local id, edited while pending,
// refused without payment, shipped, then closed to further shipping and editing.
TEST_F(LiveShop, OrdersArePublishedEditedAndShippedOnce) {
    quillmark_ui::domain::cart::CartLine line;
    line.product.id = kCafe;
    line.product.name = "Café molido 250 g";
    line.product.unit_price = Decimal(11900);
    line.product.iva_percent = Decimal(19);
    // The unit price already includes the 19% tax, so two units come to 2 x 11900 = 23800 with
    // nothing added.
    line.quantity = Decimal(2);
    const Uuid local = *Uuid::parse("80000000-0000-4000-8000-000000000001");
    quillmark_ui::domain::customer::CustomerDraft customer{kAna, "Ana Gómez", std::nullopt};
    // Both calls send the same local id, which is what lets the shop recognise the second as a
    // repeat. The lambda reads line by reference, so a call made after the quantity changes below
    // would publish a different order.
    auto publish = [&] {
        return run_now(orders_api::create_pos_order(env_, local, kShift, DateTime::from_unix(1741341600),
                                                    {line}, customer, std::nullopt, std::nullopt,
                                                    std::nullopt, kRegister));
    };
    auto created = publish();
    ASSERT_TRUE(created) << created.error().text();
    EXPECT_FALSE(created->already_existed);
    EXPECT_EQ(created->total, Decimal(23800));
    auto repeated = publish();
    ASSERT_TRUE(repeated);
    // A repeat is a success that returns the first order's id, so a client may safely retry after
    // losing a reply.
    EXPECT_TRUE(repeated->already_existed);
    EXPECT_EQ(repeated->sales_order_id, created->sales_order_id);

    auto pending = run_now(orders_api::fetch_pending_orders(env_, std::nullopt));
    ASSERT_TRUE(pending);
    // One order is pending although it was published twice.
    ASSERT_EQ(pending->size(), 1u);
    // The edit sends the full list of lines with the new quantity, and the total falls from 23800
    // to 11900.
    line.quantity = Decimal(1);
    auto edited = run_now(orders_api::update_order(env_, created->sales_order_id, {line}, "sin azúcar"));
    ASSERT_TRUE(edited) << edited.error().text();
    EXPECT_EQ(edited->total, Decimal(11900));
    ASSERT_EQ(edited->lines.size(), 1u);

    quillmark_ui::domain::payment::PaymentDraft cash;
    cash.method_kind = quillmark_ui::domain::payment::PaymentMethodKind::Cash;
    cash.amount = Decimal(11900);
    // Only the payments vary between attempts; the order, shift, local id and time stay the same.
    // The shipping time is 3600 seconds after the time of publishing.
    auto ship = [&](std::vector<quillmark_ui::domain::payment::PaymentDraft> payments) {
        return run_now(orders_api::fulfill_pos_order(env_, created->sales_order_id, kCafe, kShift, local,
                                                     payments, std::nullopt, DateTime::from_unix(1741345200),
                                                     kRegister, false));
    };
    // With no payments the 11900 total is not covered. The refusal has kind Message, so the shop's
    // own sentence is what the caller gets. The order stays pending, which the next attempt
    // depends on.
    auto short_paid = ship({});
    ASSERT_FALSE(short_paid);
    EXPECT_EQ(short_paid.error().kind(), Kind::Message);
    EXPECT_EQ(short_paid.error().text(), "El pago no cubre el total de la orden.");
    auto shipped = ship({cash});
    ASSERT_TRUE(shipped) << shipped.error().text();
    // Unlike publishing, shipping again under the same local id is refused and does not return the
    // earlier result.
    auto twice = ship({cash});
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error().text(), "La orden ya fue despachada.");
    auto edit_after = run_now(orders_api::update_order(env_, created->sales_order_id, {line}, std::nullopt));
    ASSERT_FALSE(edit_after);
    EXPECT_EQ(edit_after.error().text(), "La orden ya fue despachada.");

    auto fulfilled = run_now(orders_api::fetch_fulfilled_orders(env_, std::nullopt, kShift, std::nullopt));
    ASSERT_TRUE(fulfilled);
    ASSERT_EQ(fulfilled->size(), 1u);
    // The shipped order is listed with the invoice that shipping created, which ties the two
    // answers together.
    EXPECT_EQ((*fulfilled)[0].sales_invoice_id, shipped->sales_invoice_id);
    auto still_pending = run_now(orders_api::fetch_pending_orders(env_, std::nullopt));
    ASSERT_TRUE(still_pending);
    // Shipping moves the order out of the pending list, so it is not found in both lists at once.
    EXPECT_TRUE(still_pending->empty());
}

// Four independent areas share one session. Within each area the order of calls matters, because
// later amounts build on what earlier calls left behind. The shift is not opened here, although
// its id is used in one query.
TEST_F(LiveShop, CustomersLayawaysReceiptsAndStock) {
    quillmark_ui::domain::customer::NewCustomer luis;
    // The ampersand and the accented letter test the encoding: an unescaped & would cut a query
    // string short.
    luis.name = "Luis & Cía";
    luis.identification_type = "CC";
    luis.identification = "777";
    auto created = run_now(customers_api::create_customer(env_, luis));
    ASSERT_TRUE(created) << created.error().text();
    // Creating the same customer twice is a conflict, reported as an Http error with status 409.
    auto duplicate = run_now(customers_api::create_customer(env_, luis));
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error().kind(), Kind::Http);
    EXPECT_EQ(duplicate.error().status(), 409);
    // The term has spaces around it and is in lower case, yet must still find "Luis & Cía".
    auto found = run_now(customers_api::search_customers(env_, " luis & ", 20));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0].id, created->id);

    quillmark_ui::domain::layaway::CreateSalesLayawayRequest layaway;
    layaway.customer_id = created->id;
    quillmark_ui::domain::layaway::SalesLayawayDetail detail;
    detail.product_variant_id = kCafe;
    detail.quantity = Decimal(1);
    detail.unit_price = Decimal(10000);
    detail.line_total = Decimal(10000);
    layaway.details = {detail};
    // The first deposit of 4000 against a line total of 10000 leaves the 6000 checked below.
    quillmark_ui::domain::layaway::SalesLayawayDepositRequest deposit;
    deposit.amount = Decimal(4000);
    deposit.pos_payment_method_id = kCash;
    layaway.initial_deposit = deposit;
    auto reserved = run_now(layaway_api::create(env_, layaway));
    ASSERT_TRUE(reserved) << reserved.error().text();
    EXPECT_EQ(reserved->remaining(), Decimal(6000));
    // Completing is refused while 6000 is still owed. The refusal must leave the layaway open,
    // since the deposit and the second attempt below use the same id.
    auto early = run_now(layaway_api::complete(env_, reserved->sales_layaway_id, {}));
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error().status(), 400);
    // The same deposit object is reused with a new amount, exactly the remainder: 4000 + 6000 =
    // 10000.
    deposit.amount = Decimal(6000);
    auto paid = run_now(layaway_api::deposit(env_, reserved->sales_layaway_id, deposit));
    ASSERT_TRUE(paid);
    auto done = run_now(layaway_api::complete(env_, reserved->sales_layaway_id, {}));
    ASSERT_TRUE(done) << done.error().text();
    EXPECT_EQ(done->status, 1);
    auto listed = run_now(layaway_api::fetch_by_customer(env_, created->id));
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1u);
    // The list must show the same status that completing returned, so the change was stored and
    // not only echoed.
    EXPECT_EQ(listed->at(0).status, 1);

    // A receipt on Ana's pending invoice, then the rest through the pending-payment post.
    quillmark_ui::domain::receipt::CreatePosReceiptRequest receipt;
    receipt.voucher_date = DateTime::from_unix(1741341600);
    receipt.amount = Decimal(20000);
    receipt.customer_id = kAna;
    receipt.cash_account_id = kCash;
    receipt.receivable_account_id = kCash;
    receipt.sales_invoice_id = kPending;
    auto received = run_now(receipt_api::create_receipt(env_, receipt));
    ASSERT_TRUE(received) << received.error().text();
    ASSERT_EQ(received->applied_invoices.size(), 1u);
    auto owed = run_now(receipt_api::fetch_pending_invoices_for_customer(env_, kAna));
    ASSERT_TRUE(owed);
    ASSERT_EQ(owed->size(), 1u);
    // After the 20000 receipt 30000 is left, so the invoice stood at 50000 before it.
    EXPECT_EQ(owed->at(0).amount_pending, Decimal(30000));
    auto settled = run_now(
        pending_payments_api::apply_payment(env_, kPending, kRegister, kCash, "Efectivo", Decimal(30000)));
    ASSERT_TRUE(settled) << settled.error().text();
    EXPECT_EQ(settled->amount_pending, Decimal(0));
    auto shift_pending = run_now(pending_payments_api::fetch_pending_for_shift(env_, kShift));
    ASSERT_TRUE(shift_pending);
    EXPECT_TRUE(shift_pending->rows.empty());

    // Stock: a decrement beyond the 25 in stock is refused with the service's detail.
    quillmark_ui::infrastructure::api::inventory_api::InventoryAdjustRequest out{
        kCafe, kCafe, Decimal(30), "DECREMENT", "Merma", "2025-03-07T10:00:00+00:00"};
    auto refused = run_now(inventory_api::adjust_inventory(env_, out));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().status(), 422);
    EXPECT_EQ(refused.error().text(), "La cantidad supera el stock disponible.");
    // The refused request took nothing from stock, so this decrement leaves 25 - 5 = 20 units.
    out.quantity = Decimal(5);
    EXPECT_TRUE(run_now(inventory_api::adjust_inventory(env_, out)));
    // The bulk line asks for 21, one more than the 20 left, to test the limit from just above.
    inventory_api::BulkInventoryAdjustmentRequest bulk{*Uuid::parse("0b9a3f1e-5c1d-4e7a-9d62-1f0c2b3a4d50"),
                                                       kCafe,
                                                       "DECREMENT",
                                                       "2025-03-07T10:00:00+00:00",
                                                       "Conteo",
                                                       {{kCafe, Decimal(21), std::nullopt}}};
    auto bulk_refused = run_now(inventory_api::adjust_inventory_bulk(env_, bulk));
    ASSERT_FALSE(bulk_refused);
    EXPECT_EQ(bulk_refused.error().text(), "La cantidad supera el stock disponible.");
    // Exactly 20 is allowed and brings the stock to zero. It also shows that the refused bulk
    // request changed nothing.
    bulk.lines[0].quantity = Decimal(20);
    auto counted = run_now(inventory_api::adjust_inventory_bulk(env_, bulk));
    ASSERT_TRUE(counted) << counted.error().text();
    EXPECT_EQ(counted->line_count, 1);
    EXPECT_FALSE(counted->reference_number.empty());

    // A full state name matches regardless of case, while the mere beginning of one, "san", gives
    // no code.
    EXPECT_EQ(run_now(geo_api::resolve_state_code(env_, "CO", "santander")), "68");
    EXPECT_EQ(run_now(geo_api::resolve_state_code(env_, "CO", "san")), std::nullopt);
}

// Covers two failures that the caller must be able to tell apart: a server error, kept as Http
// with its status, and a lost session, reported as Unauthorized.
TEST_F(LiveShop, InjectedFailuresAndMissingSession) {
    // Tells the shop to answer the next matching GET with 502 and an empty body. As "times" is 1,
    // the first fetch uses up the failure and the same fetch then succeeds.
    auto set = run_now(http_client::post_json_credentials(
        env_, shop_.base() + "/__fixture/backoffice/fail",
        R"({"method":"GET","path":"/pos/orders/pending","status":502,"body":"","times":1})"));
    ASSERT_TRUE(set);
    auto failed = run_now(orders_api::fetch_pending_orders(env_, std::nullopt));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), Kind::Http);
    EXPECT_EQ(failed.error().status(), 502);
    EXPECT_TRUE(run_now(orders_api::fetch_pending_orders(env_, std::nullopt)));

    (void)run_now(auth_api::post_pos_logout(env_));
    auto signed_out = run_now(invoices_api::fetch_daily_summary(env_, std::nullopt));
    ASSERT_FALSE(signed_out);
    EXPECT_EQ(signed_out.error().kind(), Kind::Unauthorized);
}

}  // namespace

}  // namespace live_shop_test
