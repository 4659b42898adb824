/*
 * Checks how customer credit refunds and their lines are read from JSON, and how the request that
 * creates a refund is written. Most reader tests take one of two sample texts, change a single key
 * or cut it down to an array with the fixture helpers, and pass it to from_json, which gives
 * either a value or an error. Reading is strict about types, nulls and repeated keys, but fills in
 * defaults for absent optional keys and skips unknown ones. The sample texts are shared constants
 * that no test changes, so the tests can run in any order.
 */
#include "domain/credit_refund.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "core/record.hpp"
#include "office_fixtures.hpp"

namespace credit_refund_test {

namespace {

using namespace office_test;
using namespace quillmark_ui::domain::credit_refund;
namespace record = quillmark_ui::core::record;

// The smallest refund that reads: just the three keys without a default. The failure cases below
// start from it, so that a single change accounts for each refusal.
const std::string minimal = R"({"customerCreditRefundId":")" + id_text(1) + R"(","customerId":")" +
                            id_text(2) + R"(","voucherDate":"2025-03-07T19:30:00Z"})";

// Every key, in field order, for the positional form.
const std::string full = R"({"customerCreditRefundId":")" + id_text(1) + R"(","tenantId":")" + id_text(3) +
                         R"(","customerId":")" + id_text(2) +
                         R"(","customerName":"Ana","customerIdentification":"123",)"
                         R"("voucherDate":"2025-03-07T19:30:00Z","voucherNumber":"RS-1",)"
                         R"("balanceBefore":"200000.00","amountPaid":150000,"balanceAfter":"50000.00",)"
                         R"("paymentSourceAccountId":")" +
                         id_text(4) +
                         R"(","paymentSourceAccountCode":"110505","paymentSourceAccountName":"Caja",)"
                         R"("posPaymentMethodId":null,"posPaymentMethodName":null,"posShiftId":null,)"
                         R"("journalEntryId":null,"journalEntryNumber":null,"description":"",)"
                         R"("notes":null,"status":2,"lines":[{"kind":"Advance","amount":"1"}],)"
                         R"("createdAt":"2025-03-07T19:31:00Z"})";

// Absent keys fall back by kind: ids that are not optional become nil, amounts zero, the status 0
// and the lines an empty list, while optional fields hold nothing.
TEST(CustomerCreditRefundReader, MinimalRefundTakesEveryDefault) {
    auto r = CustomerCreditRefund::from_json(minimal);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(r->tenant_id.is_nil());
    EXPECT_TRUE(r->payment_source_account_id.is_nil());
    EXPECT_EQ(r->balance_before, Decimal{});
    EXPECT_EQ(r->amount_paid, Decimal{});
    EXPECT_EQ(r->balance_after, Decimal{});
    EXPECT_EQ(r->status, 0);
    EXPECT_TRUE(r->lines.empty());
    // One condition covers all the optional fields, so a failure here doesn't tell which of them
    // was set.
    EXPECT_FALSE(r->customer_name || r->customer_identification || r->voucher_number ||
                 r->payment_source_account_code || r->payment_source_account_name ||
                 r->pos_payment_method_id || r->pos_payment_method_name || r->pos_shift_id ||
                 r->journal_entry_id || r->journal_entry_number || r->description || r->notes ||
                 r->created_at);
}

TEST(CustomerCreditRefundReader, FullRefundKeepsValues) {
    auto r = CustomerCreditRefund::from_json(full);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->tenant_id, id(3));
    // The sample gives this amount as a JSON number and the balances as strings, so both forms are
    // covered. The balance is then compared as text to show that its two decimals survive.
    EXPECT_EQ(r->amount_paid, dec("150000"));
    EXPECT_EQ(r->balance_before.to_string(), "200000.00");
    EXPECT_EQ(r->description, std::optional<std::string>(""));  // empty stays empty, not none
    EXPECT_EQ(r->status, 2);
    // Stops the test when the count is wrong, because the next line indexes the first element.
    ASSERT_EQ(r->lines.size(), 1u);
    EXPECT_EQ(r->lines[0].kind, "Advance");
}

// The offset is applied on reading and then dropped: 10:00 at -05:00 is held as 15:00 UTC.
TEST(CustomerCreditRefundReader, VoucherDateOffsetIsHeldInUtc) {
    auto r = CustomerCreditRefund::from_json(with(minimal, "voucherDate", R"("2025-03-07T10:00:00-05:00")"));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->voucher_date, at("2025-03-07T15:00:00Z"));
}

// Absent and null are different things for fields with a default: without "lines" the refund reads
// with an empty list, but "lines":null is refused, and the same goes for the status, the amount
// and the tenant. The status has to be a JSON integer of 32 bits, so 2.0 and 2147483648, one above
// the maximum, both fail. Keys are matched by exact case: "CustomerId" counts as unknown and
// leaves the required key missing.
TEST(CustomerCreditRefundReader, UnreadableRefunds) {
    struct Case {
        const char* name;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"missing id", without(minimal, "customerCreditRefundId")},
        {"missing customer", without(minimal, "customerId")},
        {"missing voucher date", without(minimal, "voucherDate")},
        {"null lines", with(minimal, "lines", "null")},
        {"null status", with(minimal, "status", "null")},
        {"null amountPaid", with(minimal, "amountPaid", "null")},
        {"null tenant", with(minimal, "tenantId", "null")},
        {"status as string", with(minimal, "status", R"("2")")},
        {"status with fraction", with(minimal, "status", "2.0")},
        {"status beyond 32 bits", with(minimal, "status", "2147483648")},
        {"empty UUID", with(minimal, "customerId", R"("")")},
        {"date without offset", with(minimal, "voucherDate", R"("2025-03-07T19:30:00")")},
        {"decimal text not a number", with(minimal, "amountPaid", R"("12,5")")},
        {"amount as boolean", with(minimal, "amountPaid", "true")},
        {"repeated key", appended(minimal, "customerId", "\"" + id_text(9) + "\"")},
        {"other spelling of a required key",
         with(without(minimal, "customerId"), "CustomerId", "\"" + id_text(2) + "\"")},
        {"bad line fails the refund", with(minimal, "lines", R"([{"amount":"x"}])")},
        {"not an object", R"("refund")"},
    };
    // Only the refusal is checked, not its message; the case name tells which row was read by
    // mistake.
    for (const auto& c : cases) EXPECT_FALSE(CustomerCreditRefund::from_json(c.json)) << c.name;
}

// Forms that must keep reading although the writer doesn't produce them. Null is fine for an
// optional field such as the customer name, unlike for the fields with a default above.
TEST(CustomerCreditRefundReader, AcceptedVariants) {
    struct Case {
        const char* name;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"unknown key holding an object", with(minimal, "extra", R"({"a":[1,{"b":null}]})")},
        {"UUID in capitals without hyphens",
         with(minimal, "customerId", R"("00000000000040008000000000000002")")},
        {"braced UUID", with(minimal, "customerId", R"("{00000000-0000-4000-8000-000000000002}")")},
        {"urn UUID", with(minimal, "customerId", R"("urn:uuid:00000000-0000-4000-8000-000000000002")")},
        {"space instead of T", with(minimal, "voucherDate", R"("2025-03-07 19:30:00Z")")},
        {"amount in scientific notation", with(minimal, "amountPaid", R"("1.5e3")")},
        {"optional null", with(minimal, "customerName", "null")},
    };
    for (const auto& c : cases) {
        auto r = CustomerCreditRefund::from_json(c.json);
        // The error may be read only when there is no value, hence the choice inside the message.
        EXPECT_TRUE(r) << c.name << ": " << (r ? "" : r.error());
    }
}

TEST(CustomerCreditRefundReader, ArrayForm) {
    struct Case {
        std::size_t values;
        bool reads;
    };
    // The first six values (up to the voucher date) are needed; more than 23 never read.
    for (Case c : {Case{23, true}, Case{6, true}, Case{5, false}, Case{3, false}}) {
        auto r = CustomerCreditRefund::from_json(as_array(full, c.values));
        EXPECT_EQ(r.has_value(), c.reads) << c.values << " values";
    }
    // The extra value goes in just before the closing bracket, which turns 23 values into 24.
    auto too_many = as_array(full, 23);
    too_many.insert(too_many.size() - 1, ",null");
    EXPECT_FALSE(CustomerCreditRefund::from_json(too_many));

    // Values cut off the end take the same defaults as absent keys. The full sample has status 2
    // and one line, so the 0 and the empty list can't have come from the text.
    auto six = CustomerCreditRefund::from_json(as_array(full, 6));
    ASSERT_TRUE(six) << six.error();
    EXPECT_EQ(six->customer_name, std::optional<std::string>("Ana"));
    EXPECT_EQ(six->status, 0);
    EXPECT_TRUE(six->lines.empty());
}

// A line has no required field, so even an empty array reads. A null kind still fails, although an
// absent one becomes an empty string.
TEST(CustomerCreditRefundLineReader, DefaultsAndArrayForm) {
    auto only_amount = CustomerCreditRefundLine::from_json(R"({"amount":"25000.50"})");
    ASSERT_TRUE(only_amount) << only_amount.error();
    EXPECT_EQ(only_amount->kind, "");
    EXPECT_TRUE(only_amount->source_document_id.is_nil());
    EXPECT_EQ(only_amount->amount.to_string(), "25000.50");

    EXPECT_TRUE(CustomerCreditRefundLine::from_json("[]"));
    EXPECT_TRUE(CustomerCreditRefundLine::from_json(R"(["Advance"])"));
    EXPECT_FALSE(CustomerCreditRefundLine::from_json(R"(["a",null,null,null,null,"1",1])"));
    EXPECT_FALSE(CustomerCreditRefundLine::from_json(R"({"kind":null})"));
}

// A bad element is not skipped: the list gives an error and none of its refunds. The good list
// holds the same refund twice and keeps both, so ids are not checked for duplicates.
TEST(CustomerCreditRefundList, OneBadRefundFailsTheList) {
    auto good = record::from_json<std::vector<CustomerCreditRefund>>("[" + minimal + "," + minimal + "]");
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(good->size(), 2u);
    auto bad = record::from_json<std::vector<CustomerCreditRefund>>("[" + minimal + "," +
                                                                    without(minimal, "voucherDate") + "]");
    EXPECT_FALSE(bad);
}

TEST(CreateCustomerCreditRefundRequestWriter, Bodies) {
    // The values are matched to the fields by position, so moving a field in the request type
    // changes what they mean. The empty braces are the optional fields, which are left out of the
    // body completely rather than written as null.
    CreateCustomerCreditRefundRequest bare{id(2), dec("150000.00"),           id(4), {}, {},
                                           {},    at("2025-03-07T19:30:00Z"), {},    {}};
    EXPECT_EQ(bare.to_json(), R"({"customerId":")" + id_text(2) +
                                  R"(","amount":"150000.00","paymentSourceAccountId":")" + id_text(4) +
                                  R"(","voucherDate":"2025-03-07T19:30:00Z"})");

    // Works on a copy and fills in the optional fields. An empty note is written as "", since only
    // a field that holds nothing is left out.
    CreateCustomerCreditRefundRequest full_request = bare;
    full_request.pos_payment_method_id = id(5);
    full_request.pos_shift_id = id(6);
    full_request.warehouse_id = id(7);
    // The time is written in UTC with its milliseconds, and the date moves along: 19:30 at -05:00
    // on the 7th is 00:30 on the 8th.
    full_request.voucher_date = at("2025-03-07T19:30:00.120-05:00");
    full_request.notes = "";
    full_request.description = "Devolución de saldo";
    EXPECT_EQ(
        full_request.to_json(),
        R"({"customerId":")" + id_text(2) + R"(","amount":"150000.00","paymentSourceAccountId":")" +
            id_text(4) + R"(","posPaymentMethodId":")" + id_text(5) + R"(","posShiftId":")" + id_text(6) +
            R"(","warehouseId":")" + id_text(7) +
            R"(","voucherDate":"2025-03-08T00:30:00.120Z","notes":"","description":"Devolución de saldo"})");
}

}  // namespace

}  // namespace credit_refund_test
