// Expense, attachment, credit refund, partner search, receipt and supplier requests.
#include <functional>

#include "infrastructure/api/expense_api.hpp"
#include "infrastructure/api/partners_api.hpp"
#include "infrastructure/api/receipt_api.hpp"
#include "infrastructure/api/suppliers_api.hpp"
#include "office_harness.hpp"

namespace cash_movement_requests_test {

namespace {

using namespace office;
using namespace quillmark_ui::infrastructure::api;
using fakes::run_now;
using quillmark_ui::core::DateTime;
using quillmark_ui::core::Decimal;

// A bare object as the void call returns it; the list case wraps the same text in brackets. The
// amount is a JSON string, while the pending-invoice row further down gives its amounts as
// numbers.
const char* const kExpense = R"({"expenseVoucherId":"66666666-6666-4666-8666-666666666666",
 "tenantId":"77777777-7777-4777-8777-777777777777","voucherDate":"2025-03-07T10:00:00Z","amount":"5000","status":0,
 "createdAt":"2025-03-07T10:00:00Z"})";
// There is no amount or status here, and the list case still expects one readable row, so the
// refund reader has to accept a refund without them.
const char* const kRefund = R"({"customerCreditRefundId":"66666666-6666-4666-8666-666666666666",
 "customerId":"33333333-3333-4333-8333-333333333333","voucherDate":"2025-03-07T10:00:00Z"})";
const char* const kReceipt = R"({"customerReceiptVoucherId":"66666666-6666-4666-8666-666666666666",
 "tenantId":"77777777-7777-4777-8777-777777777777","voucherDate":"2025-03-07T10:00:00Z","amount":"5000","status":0,
 "createdAt":"2025-03-07T10:00:00Z"})";
// Used both as a partner row and as the answer to creating a supplier. The name is required there:
// the nameless case sends the same id alone and expects an unreadable result.
const char* const kSupplier = R"({"id":"66666666-6666-4666-8666-666666666666","name":"Papelería"})";

// Makes a form builder that ignores the file it is given and either yields a form or fails with
// `failure`. This lets the upload test drive both steps, preparing the form and sending it,
// without a real file.
expense_api::FormBuilder fake_forms(std::optional<expense_api::FormFailure> failure) {
    // `failure` is captured by value because the builder is called after fake_forms has returned.
    return [failure](const expense_api::AttachmentFile&)
               -> tl::expected<http_client::FormData, expense_api::FormFailure> {
        if (failure) return tl::unexpected(*failure);
        // The content of the form is never looked at; the upload test only checks that the request
        // carries one, so a non-null pointer is enough.
        return http_client::FormData{std::make_shared<int>(1)};
    };
}

// Each case makes one call and compares the request it left behind with the expected method, URL
// and body. Bodies are compared as exact text, so key order, explicit nulls and number formatting
// are all part of what is pinned.
TEST(CashMovementRequests, RequestsSentForTheirInputs) {
    // The last argument is nanoseconds: 250000000 is a quarter of a second and has to appear as
    // "10:00:00.250Z" in the bodies, which shows that the fraction is kept to milliseconds.
    const DateTime at = *DateTime::from_civil(2025, 3, 7, 10, 0, 0, 250000000);
    quillmark_ui::domain::expense::CreatePosExpenseRequest expense;
    expense.voucher_date = at;
    // Parsed from text so that the trailing zero counts: the body must say "5000.50", as a string,
    // and not 5000.5.
    expense.amount = *Decimal::parse("5000.50");
    expense.expense_account_id = kOther;
    expense.payment_source_account_id = kOther;
    quillmark_ui::domain::credit_refund::CreateCustomerCreditRefundRequest refund;
    refund.customer_id = kCustomer;
    refund.amount = Decimal(10);
    refund.payment_source_account_id = kOther;
    refund.voucher_date = at;
    // The fields left unset here, such as the description and the shift, are expected in the body
    // as explicit nulls.
    quillmark_ui::domain::receipt::CreatePosReceiptRequest receipt;
    receipt.voucher_date = at;
    receipt.amount = Decimal(1);
    receipt.cash_account_id = kOther;
    receipt.receivable_account_id = kOther;
    receipt.sales_invoice_id = kInvoice;
    // Unlike the expense and the receipt, a supplier's unset fields are left out of the body
    // altogether: only name and identification are sent.
    quillmark_ui::domain::expense::CreatePosSupplierRequest supplier;
    supplier.name = "Papelería";
    supplier.identification = "900";
    using Call = std::function<void(http_client::ApiEnv)>;
    struct Case {
        const char* name;
        Call call;
        const char* method;
        std::string url;
        // No value means the request must have no body at all, as for the GET calls. That differs
        // from the void calls, which post an empty JSON object, "{}".
        std::optional<std::string> body;
    };
    // Two groups of URLs need care. The voucher number " CE 1/2 " is trimmed and then escaped to
    // "CE%201%2F2", so its slash cannot split the path. A blank partner query drops the q
    // parameter and leaves only take, while " A&B (Cía)*'! ñ " is trimmed, has "&" turned into %26
    // and "í" into its UTF-8 bytes %C3%AD, and keeps ( ) * ' ! as they are. The lambdas with [&]
    // refer to the request objects above, which outlive this table.
    const std::vector<Case> cases = {
        {"create expense", [&](auto env) { (void)run_now(expense_api::create_expense(env, expense)); },
         "POST", "http://shop.test/pos/expenses",
         R"({"voucherDate":"2025-03-07T10:00:00.250Z","amount":"5000.50","description":null,"reference":null,"notes":null,)"
         R"("expenseAccountId":"55555555-5555-4555-8555-555555555555","paymentSourceAccountId":"55555555-5555-4555-8555-555555555555",)"
         R"("posShiftId":null,"businessPartnerId":null,"purchaseExpenseAccountId":null,"createPostedJournalEntry":false})"},
        {"void expense", [](auto env) { (void)run_now(expense_api::void_expense(env, kOther)); }, "POST",
         "http://shop.test/pos/expenses/55555555-5555-4555-8555-555555555555/void", "{}"},
        {"shift expenses", [](auto env) { (void)run_now(expense_api::fetch_shift_expenses(env, kShift)); },
         "GET", "http://shop.test/pos/expenses/shift/11111111-1111-4111-8111-111111111111", std::nullopt},
        {"expense by number",
         [](auto env) { (void)run_now(expense_api::fetch_expense_by_voucher_number(env, " CE 1/2 ")); },
         "GET", "http://shop.test/pos/expenses/by-number/CE%201%2F2", std::nullopt},
        {"expense accounts",
         [](auto env) { (void)run_now(expense_api::fetch_register_expense_accounts(env)); }, "GET",
         "http://shop.test/pos/register/expense-accounts", std::nullopt},
        {"create refund", [&](auto env) { (void)run_now(partners_api::create_refund(env, refund)); }, "POST",
         "http://shop.test/pos/customer-credit-refunds",
         R"({"customerId":"33333333-3333-4333-8333-333333333333","amount":"10","paymentSourceAccountId":"55555555-5555-4555-8555-555555555555","voucherDate":"2025-03-07T10:00:00.250Z"})"},
        {"void refund", [](auto env) { (void)run_now(partners_api::void_refund(env, kOther)); }, "POST",
         "http://shop.test/pos/customer-credit-refunds/55555555-5555-4555-8555-555555555555/void", "{}"},
        {"shift refunds", [](auto env) { (void)run_now(partners_api::fetch_shift_refunds(env, kShift)); },
         "GET", "http://shop.test/pos/customer-credit-refunds/shift/11111111-1111-4111-8111-111111111111",
         std::nullopt},
        {"partners, blank query",
         [](auto env) { (void)run_now(partners_api::search_partners(env, "   ", 20)); }, "GET",
         "http://shop.test/pos/partners?take=20", std::nullopt},
        {"partners, space and ampersand",
         [](auto env) { (void)run_now(partners_api::search_partners(env, " A&B (Cía)*'! ñ ", 5)); }, "GET",
         "http://shop.test/pos/partners?q=A%26B%20(C%C3%ADa)*'!%20%C3%B1&take=5", std::nullopt},
        {"create receipt", [&](auto env) { (void)run_now(receipt_api::create_receipt(env, receipt)); },
         "POST", "http://shop.test/pos/receipts",
         R"({"voucherDate":"2025-03-07T10:00:00.250Z","amount":"1","description":null,"reference":null,)"
         R"("cashAccountId":"55555555-5555-4555-8555-555555555555","receivableAccountId":"55555555-5555-4555-8555-555555555555",)"
         R"("posShiftId":null,"salesInvoiceId":"44444444-4444-4444-8444-444444444444","createPostedJournalEntry":false})"},
        {"void receipt", [](auto env) { (void)run_now(receipt_api::void_receipt(env, kOther)); }, "POST",
         "http://shop.test/pos/receipts/55555555-5555-4555-8555-555555555555/void", "{}"},
        {"shift receipts", [](auto env) { (void)run_now(receipt_api::fetch_shift_receipts(env, kShift)); },
         "GET", "http://shop.test/pos/receipts/shift/11111111-1111-4111-8111-111111111111", std::nullopt},
        {"customer's pending invoices",
         [](auto env) { (void)run_now(receipt_api::fetch_pending_invoices_for_customer(env, kCustomer)); },
         "GET",
         "http://shop.test/pos/receipts/pending-invoices?customerId=33333333-3333-4333-8333-333333333333",
         std::nullopt},
        {"create supplier", [&](auto env) { (void)run_now(suppliers_api::create_supplier(env, supplier)); },
         "POST", "http://shop.test/pos/suppliers", R"({"name":"Papelería","identification":"900"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh environment per case, so the count below starts from zero and requests[0]
        // belongs to this case.
        fakes::Env f;
        // One "[]" answers every case, even calls that expect a single object. That does no harm,
        // since the cases discard their results and the request is recorded either way.
        f.transport->reply(200, "[]");
        c.call(f.api());
        // An assertion rather than an expectation, because indexing requests[0] on an empty list
        // would be undefined. A failure here ends the whole test, so the remaining cases do not
        // run.
        ASSERT_EQ(f.transport->requests.size(), 1u);
        EXPECT_EQ(f.transport->requests[0].method, c.method);
        EXPECT_EQ(f.transport->requests[0].url, c.url);
        EXPECT_EQ(f.transport->requests[0].body, c.body);
    }
}

// Feeds each call a scripted answer and checks what the caller gets. The calls return different
// types, so outcome() brings them to one comparable form; the number in ok() is how many items
// were read, such as 2 for a list of two partners.
TEST(CashMovementRequests, OutcomeOfEachAnswer) {
    using Call = std::function<Outcome(http_client::ApiEnv)>;
    const Call void_expense = [](auto env) {
        return outcome(run_now(expense_api::void_expense(env, kOther)));
    };
    const Call expenses = [](auto env) {
        return outcome(run_now(expense_api::fetch_shift_expenses(env, kShift)));
    };
    const Call by_number = [](auto env) {
        return outcome(run_now(expense_api::fetch_expense_by_voucher_number(env, "1")));
    };
    const Call accounts = [](auto env) {
        return outcome(run_now(expense_api::fetch_register_expense_accounts(env)));
    };
    const Call refunds = [](auto env) {
        return outcome(run_now(partners_api::fetch_shift_refunds(env, kShift)));
    };
    const Call void_refund = [](auto env) {
        return outcome(run_now(partners_api::void_refund(env, kOther)));
    };
    // The query is not blank, but it has no bearing here: in this test the arguments are fixed and
    // only the reply varies between cases.
    const Call partners = [](auto env) {
        return outcome(run_now(partners_api::search_partners(env, "pa", 20)));
    };
    const Call receipts = [](auto env) {
        return outcome(run_now(receipt_api::fetch_shift_receipts(env, kShift)));
    };
    const Call void_receipt = [](auto env) {
        return outcome(run_now(receipt_api::void_receipt(env, kOther)));
    };
    const Call pending = [](auto env) {
        return outcome(run_now(receipt_api::fetch_pending_invoices_for_customer(env, kCustomer)));
    };
    // The braces fill the request by member order: a name followed by six empty members.
    // Reordering the members of that type would change what this sends.
    const Call supplier = [](auto env) {
        return outcome(run_now(suppliers_api::create_supplier(env, {"P", {}, {}, {}, {}, {}, {}})));
    };
    struct Case {
        const char* name;
        Call call;
        // Status and body of the answer. Status 0 stands for no HTTP answer at all; its text then
        // comes back as the message of a Network error.
        Reply reply;
        Outcome want;
    };
    // A blank body means different things per call: for refunds, partners and pending invoices it
    // is an empty list, but for shift expenses, an expense by number, expense accounts and shift
    // receipts it is unreadable. Keep that split when sharing code between them. A 401 becomes
    // Unauthorized with neither status nor text, whereas 409, 400 and 500 keep both. A 200 of the
    // wrong shape, such as "[]" for a voided refund, is unreadable and not a success.
    const std::vector<Case> cases = {
        {"void expense", void_expense, {200, kExpense}, ok(1)},
        {"void expense: 409", void_expense, {409, "Ya anulado"}, err(Kind::Http, 409, "Ya anulado")},
        {"void expense: 401", void_expense, {401, ""}, err(Kind::Unauthorized)},
        {"expenses: blank is unreadable", expenses, {200, " "}, unreadable()},
        {"expenses: list", expenses, {200, std::string("[") + kExpense + "]"}, ok(1)},
        {"expense by number: blank", by_number, {200, ""}, unreadable()},
        {"accounts: blank", accounts, {200, ""}, unreadable()},
        {"accounts: list",
         accounts,
         {200,
          R"([{"purchaseExpenseAccountId":"66666666-6666-4666-8666-666666666666","code":"5195","name":"Varios"}])"},
         ok(1)},
        {"refunds: blank", refunds, {200, "  "}, ok(0)},
        {"refunds: list", refunds, {200, std::string("[") + kRefund + "]"}, ok(1)},
        {"refunds: offline", refunds, {0, "Failed to fetch"}, err(Kind::Network, 0, "Failed to fetch")},
        {"void refund: unreadable", void_refund, {200, "[]"}, unreadable()},
        {"partners: blank", partners, {200, ""}, ok(0)},
        {"partners: list", partners, {200, std::string("[") + kSupplier + "," + kSupplier + "]"}, ok(2)},
        {"partners: 500", partners, {500, "x"}, err(Kind::Http, 500, "x")},
        {"receipts: blank is unreadable", receipts, {200, ""}, unreadable()},
        {"receipts: list", receipts, {200, std::string("[") + kReceipt + "]"}, ok(1)},
        {"void receipt", void_receipt, {200, kReceipt}, ok(1)},
        {"pending: blank", pending, {200, ""}, ok(0)},
        {"pending: row",
         pending,
         {200,
          R"([{"salesInvoiceId":"44444444-4444-4444-8444-444444444444","invoiceNumber":"FV-1","invoiceDate":"2025-03-07T10:00:00Z","totalAmount":1,"amountPaid":0,"amountPending":1}])"},
         ok(1)},
        {"supplier", supplier, {201, kSupplier}, ok(1)},
        {"supplier: nameless",
         supplier,
         {200, R"({"id":"66666666-6666-4666-8666-666666666666"})"},
         unreadable()},
        {"supplier: 400", supplier, {400, "Duplicado"}, err(Kind::Http, 400, "Duplicado")},
    };
    for (const auto& c : cases) {
        fakes::Env f;
        // The reply has to be in place before the call, since run_now hands back the finished
        // result at once.
        script(f, c.reply);
        expect_outcome(c.call(f.api()), c.want, c.name);
    }
}

// An upload can fail while the form is being prepared or once it is sent; the cases cover both,
// and the checks after the call depend on which step was reached.
TEST(CashMovementRequests, AttachmentUpload) {
    // The null first member is enough because fake_forms never looks at the file.
    const expense_api::AttachmentFile file{nullptr, "factura.jpg"};
    struct Case {
        const char* name;
        std::optional<expense_api::FormFailure> form_failure;
        // Empty for the cases where the form fails, as no request should get far enough to need an
        // answer.
        std::optional<Reply> reply;
        Outcome want;
    };
    // The server's text wins when there is some: 415 keeps "Formato no soportado", while the 413
    // with only spaces falls back to the fixed upload message and still keeps its status. Form
    // failures have no HTTP status, so they are plain messages with 0.
    const std::vector<Case> cases = {
        {"accepted", std::nullopt, Reply{204, ""}, ok(0)},
        {"413 without body", std::nullopt, Reply{413, "  "},
         err(Kind::Http, 413, "No se pudo subir el adjunto.")},
        {"415 with body", std::nullopt, Reply{415, "Formato no soportado"},
         err(Kind::Http, 415, "Formato no soportado")},
        {"401", std::nullopt, Reply{401, ""}, err(Kind::Unauthorized)},
        {"offline", std::nullopt, Reply{0, "Failed to fetch"}, err(Kind::Network, 0, "Failed to fetch")},
        {"form not created", expense_api::FormFailure::Create, std::nullopt,
         err(Kind::Message, 0, "No se pudo preparar el adjunto.")},
        {"file not added", expense_api::FormFailure::AddFile, std::nullopt,
         err(Kind::Message, 0, "No se pudo adjuntar el archivo.")},
    };
    for (const auto& c : cases) {
        fakes::Env f;
        if (c.reply) script(f, *c.reply);
        auto got = run_now(
            expense_api::upload_expense_attachment(f.api(), kOther, file, fake_forms(c.form_failure)));
        expect_outcome(outcome(got), c.want, c.name);
        SCOPED_TRACE(c.name);
        // A form that could not be built must stop the upload before anything is sent. The
        // continue also skips the checks below, which need one request to look at.
        if (!c.reply) {
            EXPECT_TRUE(f.transport->requests.empty());
            continue;
        }
        ASSERT_EQ(f.transport->requests.size(), 1u);
        const auto& sent = f.transport->requests[0];
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.url, "http://shop.test/pos/expenses/55555555-5555-4555-8555-555555555555/attachments");
        // The file travels as a form and not as a text body, so exactly one of the two may be set.
        EXPECT_TRUE(sent.form);
        EXPECT_FALSE(sent.body);
        // A multipart Content-Type has to name the boundary chosen when the form is encoded.
        // Setting the header beforehand would leave that boundary out and the server could not
        // split the parts.
        EXPECT_FALSE(sent.header("Content-Type"));
    }
}

// With no server address, each call must give its own message about what could not be done and
// leave the transport untouched.
TEST(CashMovementRequests, MissingServerAddressSendsNothing) {
    fakes::Env f;
    // Emptied before api() is called, so the environment handed to the calls is made with no
    // address.
    f.base = "";
    auto env = f.api();
    // These requests stay at their defaults. The expected texts are about the address, so a
    // missing address has to be reported ahead of any complaint about empty fields.
    quillmark_ui::domain::expense::CreatePosExpenseRequest expense;
    quillmark_ui::domain::credit_refund::CreateCustomerCreditRefundRequest refund;
    quillmark_ui::domain::receipt::CreatePosReceiptRequest receipt;
    struct Case {
        Outcome got;
        const char* text;
    };
    // The calls run while this table is being built, so every outcome is settled before the loop
    // below. The upload gets a form builder that succeeds, which leaves the address as the only
    // reason for its message.
    const std::vector<Case> cases = {
        {outcome(run_now(expense_api::create_expense(env, expense))),
         "Configura la URL del BFF para registrar gastos."},
        {outcome(run_now(expense_api::void_expense(env, kOther))),
         "Configura la URL del BFF para anular gastos."},
        {outcome(run_now(expense_api::fetch_shift_expenses(env, kShift))),
         "Configura la URL del BFF para consultar gastos."},
        {outcome(run_now(expense_api::fetch_expense_by_voucher_number(env, "1"))),
         "Configura la URL del BFF para buscar gastos."},
        {outcome(run_now(expense_api::fetch_register_expense_accounts(env))),
         "Configura la URL del BFF para cuentas de gasto."},
        {outcome(run_now(expense_api::upload_expense_attachment(env, kOther, {}, fake_forms(std::nullopt)))),
         "Configura la URL del BFF para adjuntar imágenes."},
        {outcome(run_now(partners_api::create_refund(env, refund))),
         "Configura la URL del BFF para reembolsos."},
        {outcome(run_now(partners_api::void_refund(env, kOther))),
         "Configura la URL del BFF para anular reembolsos."},
        {outcome(run_now(partners_api::fetch_shift_refunds(env, kShift))),
         "Configura la URL del BFF para reembolsos."},
        {outcome(run_now(partners_api::search_partners(env, "x", 1))),
         "Configura la URL del BFF para buscar terceros."},
        {outcome(run_now(receipt_api::create_receipt(env, receipt))),
         "Configura la URL del BFF para registrar cobros."},
        {outcome(run_now(receipt_api::void_receipt(env, kOther))),
         "Configura la URL del BFF para anular cobros."},
        {outcome(run_now(receipt_api::fetch_shift_receipts(env, kShift))),
         "Configura la URL del BFF para consultar cobros."},
        {outcome(run_now(receipt_api::fetch_pending_invoices_for_customer(env, kCustomer))),
         "Configura la URL del BFF para consultar facturas pendientes."},
        {outcome(run_now(suppliers_api::create_supplier(env, {}))),
         "Configura la URL del BFF para crear proveedores."},
    };
    // The text doubles as the label of a failed check. Creating a refund and listing a shift's
    // refunds share one text, so that label covers both.
    for (const auto& c : cases) expect_outcome(c.got, err(Kind::Message, 0, c.text), c.text);
    // One check is enough for all the calls because they share the same environment and its
    // transport.
    EXPECT_TRUE(f.transport->requests.empty());
}

}  // namespace

}  // namespace cash_movement_requests_test
