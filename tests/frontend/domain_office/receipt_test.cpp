/*
 * Checks receipt records read from JSON and the exact body written for a new receipt. Reader tests
 * first show that a base object is valid, then remove, null or repeat keys to find which changes
 * make from_json return an error. Positional arrays are covered too, where a required value near
 * the end decides how short the array may be. The writer test fills one request in two stages and
 * compares the whole text each time, which shows which unset fields become null and which are left
 * out.
 */
#include "domain/receipt.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "office_fixtures.hpp"

namespace receipt_test {

namespace {

using namespace office_test;
using namespace quillmark_ui::domain::receipt;

// The four required values come in positional order, so as_array can cut it after the third.
// amountPending is left out to show its default.
const std::string applied =
    R"({"salesInvoiceId":")" + id_text(10) +
    R"(","invoiceNumber":"FE-1","amount":"5000","applicationDate":"2025-03-07T10:00:00Z"})";

const std::string receipt = R"({"customerReceiptVoucherId":")" + id_text(1) + R"(","tenantId":")" +
                            id_text(2) +
                            R"(","voucherDate":"2025-03-07T10:00:00Z","amount":"5000.00","status":1,)"
                            R"("createdAt":"2025-03-07T10:00:01Z"})";

TEST(PosReceiptReader, Cases) {
    auto r = PosReceipt::from_json(receipt);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(r->applied_invoices.empty());
    EXPECT_EQ(r->receipt_type, "");
    // These links are optional: a receipt can be read with no customer, payment method, shift or
    // advance.
    EXPECT_FALSE(r->customer_id || r->pos_payment_method_id || r->pos_shift_id || r->customer_advance_id);

    struct Case {
        const char* name;
        std::string json;
        bool reads;
    };
    // An empty text is not a way to say "no customer": null is accepted for the optional id, but
    // "" is refused as an unreadable UUID. Errors in a nested invoice fail the receipt, and
    // unknown keys are skipped even when they hold a list of objects.
    const std::vector<Case> cases = {
        {"null applied invoices", with(receipt, "appliedInvoices", "null"), false},
        {"null receipt type", with(receipt, "receiptType", "null"), false},
        {"applied invoice", with(receipt, "appliedInvoices", "[" + applied + "]"), true},
        {"bad applied invoice fails the receipt",
         with(receipt, "appliedInvoices", "[" + without(applied, "amount") + "]"), false},
        {"no status", without(receipt, "status"), false},
        {"no creation time", without(receipt, "createdAt"), false},
        {"optional UUID empty", with(receipt, "customerId", R"("")"), false},
        {"optional UUID null", with(receipt, "customerId", "null"), true},
        {"repeated key", appended(receipt, "amount", "1"), false},
        {"unknown key", with(receipt, "links", R"([{"rel":"self"}])"), true},
        {"array of fewer than all values", R"([null])", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PosReceipt::from_json(c.json).has_value(), c.reads) << c.name;

    auto typed = PosReceipt::from_json(
        with(with(receipt, "receiptType", R"("ANTICIPO")"), "appliedInvoices", "[" + applied + "]"));
    ASSERT_TRUE(typed);
    // The receipt type is kept in the case it was sent; it is not mapped to a fixed spelling.
    EXPECT_EQ(typed->receipt_type, "ANTICIPO");
    ASSERT_EQ(typed->applied_invoices.size(), 1u);
    EXPECT_TRUE(typed->applied_invoices[0].amount_pending.is_zero());
}

// createdAt is required and comes last in positional order, so this record cannot be cut short as
// others can. The array needs 24 values, and 23 fail.
TEST(PosReceiptReader, ArrayFormNeedsAllValues) {
    std::string values = "[\"" + id_text(1) + "\",\"" + id_text(2) + R"(","2025-03-07T10:00:00Z","5000")";
    // Fills positions 5 to 19 with null, which works because those fields are optional. The
    // receipt type then falls on position 20, the invoice list on 21 and the status on 23.
    for (int i = 5; i <= 19; ++i) values += ",null";
    std::string with_type = values + R"(,"Anticipo",[],null,2)";
    EXPECT_FALSE(PosReceipt::from_json(with_type + "]"));
    auto all = PosReceipt::from_json(with_type + R"(,"2025-03-07T10:00:01Z"])");
    ASSERT_TRUE(all) << all.error();
    // Reading back positions 23 and 20 checks that the run of nulls did not shift the later
    // values.
    EXPECT_EQ(all->status, 2);
    EXPECT_EQ(all->receipt_type, "Anticipo");
}

TEST(CashReceiptInvoiceApplicationReader, Cases) {
    EXPECT_TRUE(CashReceiptInvoiceApplication::from_json(applied));
    for (const char* key : {"salesInvoiceId", "invoiceNumber", "amount", "applicationDate"})
        EXPECT_FALSE(CashReceiptInvoiceApplication::from_json(without(applied, key))) << key;
    // amountPending may be absent, which gives zero, but not null.
    EXPECT_FALSE(CashReceiptInvoiceApplication::from_json(with(applied, "amountPending", "null")));
    // Four values reach applicationDate, the last required one; three stop at the amount.
    EXPECT_TRUE(CashReceiptInvoiceApplication::from_json(as_array(applied, 4)));
    EXPECT_FALSE(CashReceiptInvoiceApplication::from_json(as_array(applied, 3)));
}

TEST(PendingInvoiceSummaryReader, Cases) {
    // Has no status key and an explicit null dueDate, so one object covers both a default and an
    // empty optional. The amounts agree: 100 - 40 = 60.
    const std::string pending =
        R"({"salesInvoiceId":")" + id_text(10) +
        R"(","invoiceNumber":"FE-1","invoiceDate":"2025-03-01T10:00:00Z","dueDate":null,)"
        R"("totalAmount":"100","amountPaid":"40","amountPending":"60"})";
    auto p = PendingInvoiceSummary::from_json(pending);
    ASSERT_TRUE(p) << p.error();
    // An absent status reads as 0, while a null status is refused below. A caller cannot tell a
    // missing status from a sent 0.
    EXPECT_EQ(p->status, 0);
    EXPECT_FALSE(p->due_date);
    EXPECT_FALSE(PendingInvoiceSummary::from_json(without(pending, "amountPending")));
    EXPECT_FALSE(PendingInvoiceSummary::from_json(with(pending, "status", "null")));
    EXPECT_TRUE(PendingInvoiceSummary::from_json(as_array(pending, 7)));
    // Six values leave out amountPending, which is required even though it could be worked out
    // from the other two amounts.
    EXPECT_FALSE(PendingInvoiceSummary::from_json(as_array(pending, 6)));
}

// Unset fields follow two rules. description, reference and posShiftId are written as null, while
// customerId, posPaymentMethodId, warehouseId and salesInvoiceId are left out.
TEST(CreatePosReceiptRequestWriter, AdvanceWithoutCustomerOrShift) {
    CreatePosReceiptRequest request{};
    request.voucher_date = at("2025-03-07T10:00:00Z");
    // A negative amount is written with its sign and both decimals; the writer does not refuse it.
    request.amount = dec("-20.50");
    request.cash_account_id = id(3);
    request.receivable_account_id = id(4);
    EXPECT_EQ(
        request.to_json(),
        R"({"voucherDate":"2025-03-07T10:00:00Z","amount":"-20.50","description":null,"reference":null,)"
        R"("cashAccountId":")" +
            id_text(3) + R"(","receivableAccountId":")" + id_text(4) +
            R"(","posShiftId":null,"createPostedJournalEntry":false})");

    // Fills in the optional ids on the same request. They appear at fixed places in the body, not
    // in the order of assignment: customerId comes before cashAccountId, which was set earlier.
    request.customer_id = id(5);
    request.pos_payment_method_id = id(6);
    request.pos_shift_id = id(7);
    request.warehouse_id = id(8);
    request.sales_invoice_id = id(9);
    // An empty reference is a set value and is written as "", while description, still unset,
    // stays null.
    request.reference = "";
    EXPECT_EQ(request.to_json(),
              R"({"voucherDate":"2025-03-07T10:00:00Z","amount":"-20.50","description":null,"reference":"",)"
              R"("customerId":")" +
                  id_text(5) + R"(","cashAccountId":")" + id_text(3) + R"(","receivableAccountId":")" +
                  id_text(4) + R"(","posPaymentMethodId":")" + id_text(6) + R"(","posShiftId":")" +
                  id_text(7) + R"(","warehouseId":")" + id_text(8) + R"(","salesInvoiceId":")" + id_text(9) +
                  R"(","createPostedJournalEntry":false})");
}

}  // namespace

}  // namespace receipt_test
