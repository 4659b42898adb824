// Expenses, cash receipts and suppliers: the fixed order of the checks, the requests as
// sent, corrections (checked before anything is voided) and the drawer's cash balance.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../services_sale/services_harness.hpp"
#include "application/expense_service.hpp"
#include "application/receipt_service.hpp"
#include "application/shift_cash_balance.hpp"
#include "common/json/json.hpp"

namespace cash_movement_services_test {

namespace {

using namespace fakes;
using quillmark_ui::application::expense_service::ExpenseInput;
using quillmark_ui::application::expense_service::ExpenseService;
using quillmark_ui::application::receipt_service::ReceiptInput;
using quillmark_ui::application::receipt_service::ReceiptService;
using quillmark_ui::application::shift_cash_balance::compute_shift_cash_balance;
using quillmark_ui::application::shift_cash_balance::ShiftCashBalance;
using quillmark_ui::domain::expense::CreatePosSupplierRequest;

std::string expense_json(const Uuid& id, const char* amount, int status = 0) {
    return fmt::format(R"({{"expenseVoucherId":"{}","tenantId":"{}","voucherDate":"2025-03-07T10:00:00Z",)"
                       R"("amount":"{}","status":{},"createdAt":"2025-03-07T10:00:00Z"}})",
                       id.to_string(), uuid_n(202).to_string(), amount, status);
}

std::string receipt_json(const Uuid& id, const char* amount, int status = 0) {
    return fmt::format(
        R"({{"customerReceiptVoucherId":"{}","tenantId":"{}","voucherDate":"2025-03-07T10:00:00Z",)"
        R"("amount":"{}","status":{},"createdAt":"2025-03-07T10:00:00Z"}})",
        id.to_string(), uuid_n(202).to_string(), amount, status);
}

// member: one member of the JSON body sent, as JSON text; "absent" when not sent.
std::string member(const http::HttpRequest& request, std::string_view key) {
    auto v = common::json::parse(*request.body);
    for (const auto& m : v->members())
        if (m.first == key) return common::json::write(m.second);
    return "absent";
}

class CashMovementTest : public ServicesHarness {
protected:
    ExpenseInput expense() {
        ExpenseInput in;
        in.amount = dec("25000.50");
        in.description = "  Taxi  ";
        in.expense_account_id = uuid_n(11);
        in.payment_source_account_id = uuid_n(12);
        in.payment_method_id = uuid_n(13);
        in.warehouse_id = uuid_n(14);
        in.voucher_date = at(1700000000);
        return in;
    }
    ReceiptInput receipt() {
        ReceiptInput in;
        in.amount = dec("10000");
        in.description = "Abono";
        in.customer_id = uuid_n(21);
        in.cash_account_id = uuid_n(22);
        in.payment_method_id = uuid_n(23);
        in.warehouse_id = uuid_n(24);
        in.voucher_date = at(1700000000);
        return in;
    }
};

TEST_F(CashMovementTest, ExpenseChecksRunInOrder) {
    struct Case {
        const char* expected;
        std::function<void(ExpenseInput&)> edit;
        bool shift_open = true;
    };
    const std::vector<Case> cases = {
        // An amount of 0 is reported even when everything else is missing.
        {"El monto debe ser mayor a cero.",
         [](ExpenseInput& in) {
             in = ExpenseInput{};
             in.amount = dec("0");
         },
         false},
        {"La descripción es obligatoria.",
         [](ExpenseInput& in) {
             in.description = " \u00a0";
             in.expense_account_id.reset();
         }},
        {"Seleccione una cuenta de gasto.", [](ExpenseInput& in) { in.expense_account_id.reset(); }},
        {"Seleccione el origen del pago (forma de pago con cuenta contable).",
         [](ExpenseInput& in) { in.payment_source_account_id = Uuid(); }},
        {"Seleccione la bodega.", [](ExpenseInput& in) { in.warehouse_id = Uuid(); }},
        {"No hay turno abierto para registrar gastos.", [](ExpenseInput&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        SetUp();
        if (c.shift_open) open_shift();
        auto in = expense();
        c.edit(in);
        auto created = run(ExpenseService::create(env, in));
        ASSERT_FALSE(created.has_value());
        EXPECT_EQ(created.error().display(), c.expected);
        EXPECT_TRUE(net.transport->requests.empty());
        TearDown();
    }
}

TEST_F(CashMovementTest, AnExpenseIsSentAgainstTheOpenShift) {
    const auto shift = open_shift();
    auto in = expense();
    in.reference = " REF-1 ";
    in.supplier_id = Uuid();  // the nil supplier is no supplier
    net.transport->reply(200, expense_json(uuid_n(30), "25000.50"));
    auto created = run(ExpenseService::create(env, in));
    ASSERT_TRUE(created.has_value()) << created.error().display();
    const auto& sent = net.transport->requests.at(0);
    EXPECT_EQ(sent.url, "http://shop.test/pos/expenses");
    EXPECT_EQ(member(sent, "description"), "\"Taxi\"");
    EXPECT_EQ(member(sent, "reference"), "\" REF-1 \"");
    EXPECT_EQ(member(sent, "amount"), "\"25000.50\"");
    EXPECT_EQ(member(sent, "expenseAccountId"), "\"" + Uuid().to_string() + "\"");
    EXPECT_EQ(member(sent, "purchaseExpenseAccountId"), "\"" + uuid_n(11).to_string() + "\"");
    EXPECT_EQ(member(sent, "paymentSourceAccountId"), "\"" + uuid_n(12).to_string() + "\"");
    EXPECT_EQ(member(sent, "posPaymentMethodId"), "\"" + uuid_n(13).to_string() + "\"");
    EXPECT_EQ(member(sent, "posShiftId"), "\"" + shift.id.to_string() + "\"");
    EXPECT_EQ(member(sent, "businessPartnerId"), "null");
    EXPECT_EQ(member(sent, "warehouseId"), "\"" + uuid_n(14).to_string() + "\"");
    EXPECT_EQ(member(sent, "createPostedJournalEntry"), "true");
}

TEST_F(CashMovementTest, CorrectingAnExpenseVoidsItThenCreatesTheNewOne) {
    open_shift();
    const Uuid old = *Uuid::parse("1234abcd-0000-4000-8000-000000000001");
    struct Case {
        std::optional<std::string> reference;
        std::string sent;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, "\"Corrige gasto 1234abcd\""}, {"   ", "null"}}) {
        net.transport->requests.clear();
        net.transport->reply(200, expense_json(old, "1", 2));
        net.transport->reply(200, expense_json(uuid_n(31), "25000.50"));
        auto in = expense();
        in.reference = c.reference;
        auto corrected = run(ExpenseService::correct(env, old, in));
        ASSERT_TRUE(corrected.created.has_value());
        EXPECT_TRUE(corrected.old_voided);
        ASSERT_EQ(net.transport->requests.size(), 2u);
        EXPECT_EQ(net.transport->requests[0].url,
                  "http://shop.test/pos/expenses/" + old.to_string() + "/void");
        EXPECT_EQ(member(net.transport->requests[1], "reference"), c.sent);
    }

    // A correction the checks refuse voids nothing.
    net.transport->requests.clear();
    auto in = expense();
    in.description = "";
    auto refused = run(ExpenseService::correct(env, old, in));
    ASSERT_FALSE(refused.created.has_value());
    EXPECT_FALSE(refused.old_voided);
    EXPECT_EQ(refused.created.error().display(), "La descripción es obligatoria.");
    EXPECT_TRUE(net.transport->requests.empty());

    // A failing void creates nothing.
    net.transport->reply(500, "boom");
    auto unvoided = run(ExpenseService::correct(env, old, expense()));
    EXPECT_FALSE(unvoided.created.has_value());
    EXPECT_FALSE(unvoided.old_voided);
    EXPECT_EQ(net.transport->requests.size(), 1u);
}

// The void went through and the new record failed: the answer says the old one is voided,
// and the retry told so creates only, with the same reference.
TEST_F(CashMovementTest, ACorrectionRetriedAfterItsCreateFailedVoidsNothingAgain) {
    open_shift();
    const Uuid old = *Uuid::parse("1234abcd-0000-4000-8000-000000000001");
    struct Case {
        const char* name;
        std::function<quillmark_ui::application::correction::Correction<bool>(bool old_voided)> correct;
        const char* created_path;
        const char* reference;
        std::string voided_answer, created_answer;
    };
    auto as_flag = [](auto outcome) {
        return quillmark_ui::application::correction::Correction<bool>{outcome.old_voided,
                                                                       outcome.created.has_value()};
    };
    const std::vector<Case> cases = {
        {"expense",
         [&](bool voided) { return as_flag(run(ExpenseService::correct(env, old, expense(), voided))); },
         "http://shop.test/pos/expenses", "\"Corrige gasto 1234abcd\"", expense_json(old, "1", 2),
         expense_json(uuid_n(31), "25000.50")},
        {"receipt",
         [&](bool voided) { return as_flag(run(ReceiptService::correct(env, old, receipt(), voided))); },
         "http://shop.test/pos/receipts", "\"Corrige cobro 1234abcd\"", receipt_json(old, "1", 2),
         receipt_json(uuid_n(33), "10000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net.transport->requests.clear();
        net.transport->reply(200, c.voided_answer);
        net.transport->reply(503, "Servicio no disponible.");
        auto failed = c.correct(false);
        EXPECT_TRUE(failed.old_voided);
        EXPECT_FALSE(*failed.created);
        ASSERT_EQ(net.transport->requests.size(), 2u);

        net.transport->requests.clear();
        net.transport->reply(200, c.created_answer);
        auto retried = c.correct(true);
        EXPECT_TRUE(retried.old_voided);
        EXPECT_TRUE(*retried.created);
        ASSERT_EQ(net.transport->requests.size(), 1u);
        EXPECT_EQ(net.transport->requests[0].url, c.created_path);
        EXPECT_EQ(member(net.transport->requests[0], "reference"), c.reference);
    }
}

TEST_F(CashMovementTest, ReceiptChecksRunInOrder) {
    struct Case {
        const char* expected;
        std::function<void(ReceiptInput&)> edit;
        bool shift_open = true;
    };
    const std::vector<Case> cases = {
        {"El monto debe ser mayor a cero.", [](ReceiptInput& in) { in.amount = dec("-1"); }},
        {"La descripción es obligatoria.", [](ReceiptInput& in) { in.description = ""; }},
        {"Seleccione el cliente que realiza el pago.", [](ReceiptInput& in) { in.customer_id.reset(); }},
        {"Seleccione la cuenta bancaria.", [](ReceiptInput& in) { in.cash_account_id = Uuid(); }},
        {"Seleccione la bodega.", [](ReceiptInput& in) { in.warehouse_id = Uuid(); }},
        {"No hay turno abierto para registrar cobros.", [](ReceiptInput&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        SetUp();
        if (c.shift_open) open_shift();
        auto in = receipt();
        c.edit(in);
        auto created = run(ReceiptService::create(env, in));
        ASSERT_FALSE(created.has_value());
        EXPECT_EQ(created.error().display(), c.expected);
        EXPECT_TRUE(net.transport->requests.empty());
        TearDown();
    }
}

TEST_F(CashMovementTest, AReceiptForAnInvoiceCarriesItAndAnAdvanceDoesNot) {
    open_shift();
    for (const auto& invoice : std::vector<std::optional<Uuid>>{uuid_n(25), std::nullopt}) {
        net.transport->requests.clear();
        net.transport->reply(200, receipt_json(uuid_n(32), "10000"));
        auto in = receipt();
        in.invoice_id = invoice;
        ASSERT_TRUE(run(ReceiptService::create(env, in)).has_value());
        const auto& sent = net.transport->requests.at(0);
        EXPECT_EQ(member(sent, "salesInvoiceId"), invoice ? "\"" + invoice->to_string() + "\"" : "absent");
        EXPECT_EQ(member(sent, "receivableAccountId"), "\"" + Uuid().to_string() + "\"");
        EXPECT_EQ(member(sent, "customerId"), "\"" + uuid_n(21).to_string() + "\"");
        EXPECT_EQ(member(sent, "cashAccountId"), "\"" + uuid_n(22).to_string() + "\"");
        EXPECT_EQ(member(sent, "createPostedJournalEntry"), "true");
    }
}

TEST_F(CashMovementTest, CorrectingAReceiptPointsBackToIt) {
    open_shift();
    const Uuid old = *Uuid::parse("abcd1234-0000-4000-8000-000000000001");
    struct Case {
        std::optional<std::string> reference;
        std::string sent;
    };
    for (const auto& c : std::vector<Case>{{"TRX-9", "\"TRX-9 | Corrige abcd1234\""},
                                           {"  ", "\"Corrige cobro abcd1234\""},
                                           {std::nullopt, "\"Corrige cobro abcd1234\""}}) {
        net.transport->requests.clear();
        net.transport->reply(200, receipt_json(old, "1", 2));
        net.transport->reply(200, receipt_json(uuid_n(33), "10000"));
        auto in = receipt();
        in.reference = c.reference;
        ASSERT_TRUE(run(ReceiptService::correct(env, old, in)).created.has_value());
        ASSERT_EQ(net.transport->requests.size(), 2u);
        EXPECT_EQ(net.transport->requests[0].url,
                  "http://shop.test/pos/receipts/" + old.to_string() + "/void");
        EXPECT_EQ(member(net.transport->requests[1], "reference"), c.sent);
    }

    net.transport->requests.clear();
    auto in = receipt();
    in.customer_id.reset();
    EXPECT_FALSE(run(ReceiptService::correct(env, old, in)).created.has_value());
    EXPECT_TRUE(net.transport->requests.empty());  // nothing voided
}

TEST_F(CashMovementTest, SuppliersAreValidatedAndSentWithoutBlankTexts) {
    CreatePosSupplierRequest nameless;
    nameless.name = "  ";
    auto refused = run(ExpenseService::create_supplier(env, nameless));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().display(), "El nombre es obligatorio.");
    EXPECT_TRUE(net.transport->requests.empty());

    CreatePosSupplierRequest supplier;
    supplier.name = " Papelería Sol ";
    supplier.phone = "   ";
    supplier.email = " sol@x.co ";
    net.transport->reply(
        200, R"({"id":")" + uuid_n(40).to_string() + R"(","name":"Papelería Sol","partnerType":1})");
    ASSERT_TRUE(run(ExpenseService::create_supplier(env, supplier)).has_value());
    EXPECT_EQ(*net.transport->requests.at(0).body, R"({"name":"Papelería Sol","email":" sol@x.co "})");
}

TEST_F(CashMovementTest, SupplierSearchAnswersOnlyTheLatestQuery) {
    using std::chrono::milliseconds;
    auto search = quillmark_ui::application::debounced_search::DebouncedSearch::new_arc();
    auto first = quillmark_ui::infrastructure::task::start(
        ExpenseService::search_suppliers_debounced(search, env, "pa"));
    loop->advance(milliseconds(100));
    net.transport->reply(200, R"([{"id":")" + uuid_n(40).to_string() + R"(","name":"Papelería Sol"}])");
    auto second = quillmark_ui::infrastructure::task::start(
        ExpenseService::search_suppliers_debounced(search, env, "pap"));
    loop->advance(milliseconds(250));
    loop->run_until_idle();
    ASSERT_TRUE(first.is_set() && second.is_set());
    EXPECT_FALSE(first.await_resume()->has_value());  // superseded before asking
    auto found = second.await_resume();
    ASSERT_TRUE(found.has_value() && found->has_value());
    EXPECT_EQ((*found)->size(), 1u);
    ASSERT_EQ(net.transport->requests.size(), 1u);
    EXPECT_NE(net.transport->requests[0].url.find("pap"), std::string::npos);
}

TEST_F(CashMovementTest, TheCashBalanceCountsEveryListedExpenseAndReceipt) {
    const auto shift = open_shift();
    auto saved = sales->inner.save(NewOfflineSale{uuid_n(1), shift.id, at(1), "{}", R"({"total":"50"})",
                                                  "Cash", std::nullopt, std::nullopt, std::nullopt,
                                                  std::nullopt, std::nullopt});
    (void)run(std::move(saved));
    ShiftLocal opened = shift;
    opened.initial_cash = dec("100");

    net.transport->reply(200, "[" + expense_json(uuid_n(30), "5") + "]");
    // A voided receipt still counts: the estimate takes the server's lists as they stand.
    net.transport->reply(200,
                         "[" + receipt_json(uuid_n(31), "15") + "," + receipt_json(uuid_n(32), "5", 2) + "]");
    auto balance = run(compute_shift_cash_balance(env, opened));
    ASSERT_TRUE(balance.has_value()) << balance.error().display();
    EXPECT_EQ(balance->initial_cash, dec("100"));
    EXPECT_EQ(balance->cash_sales, dec("50"));
    EXPECT_EQ(balance->expenses, dec("5"));
    EXPECT_EQ(balance->receipts, dec("20"));
    EXPECT_EQ(*balance->net_in_drawer(), dec("165"));
    ASSERT_EQ(net.transport->requests.size(), 2u);
    EXPECT_NE(net.transport->requests[0].url.find("/pos/expenses/shift/"), std::string::npos);

    // Unreadable server lists count as 0; a failing outbox fails the balance.
    net.transport->reply(500, "boom");
    net.transport->fail("Failed to fetch");
    auto partial = run(compute_shift_cash_balance(env, opened));
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->expenses, dec("0"));
    EXPECT_EQ(partial->receipts, dec("0"));
    sales->failing.insert("sum_cash_by_shift");
    EXPECT_FALSE(run(compute_shift_cash_balance(env, opened)).has_value());
}

}  // namespace

}  // namespace cash_movement_services_test
