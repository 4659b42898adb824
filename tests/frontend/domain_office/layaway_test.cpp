/*
 * Checks layaway records in both directions: JSON read into layaways, details and advances, and
 * request objects written back to JSON. Reader tests take a valid object, change one key and look
 * at whether a value comes back; the balance test goes on to call remaining() on what was read.
 * Writer tests compare the exact text, so key order, left-out keys and decimal scale are all part
 * of what is fixed here. Deposits built for one request are reused inside the others, which shows
 * that the nested text is the same as the standalone text.
 */
#include "domain/layaway.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "core/record.hpp"
#include "office_fixtures.hpp"

namespace layaway_test {

namespace {

using namespace office_test;
using namespace quillmark_ui::domain::layaway;
namespace record = quillmark_ui::core::record;

// Carries the required keys and no amountRemaining, so remaining() has to work from 100 and 40
// unless a test adds the server's figure.
const std::string layaway =
    R"({"salesLayawayId":")" + id_text(1) + R"(","tenantId":")" + id_text(2) + R"(","customerId":")" +
    id_text(3) +
    R"(","layawayDate":"2025-03-07T10:00:00Z","status":1,"totalAmount":"100","amountPaid":"40"})";

// A positive server figure is returned as it stands, even when it disagrees with the sums: 30 is
// kept although 100 - 50 is 50. Otherwise the balance is total minus paid, held at zero when the
// customer has paid more.
TEST(SalesLayawayRemaining, ServerFigureWinsWhenPositive) {
    struct Case {
        const char* name;
        const char* remaining;  // nullptr: key absent
        const char* total;
        const char* paid;
        const char* balance;
    };
    // With -5 from the server, 100 - 90 gives 10. With 0 from the server, 100 - 120 would be -20,
    // so the result is 0. The 100.005 case gives 100.004, which rounding to two decimals would
    // lose.
    const std::vector<Case> cases = {
        {"server figure", "30", "100", "50", "30"},
        {"absent: total minus paid", nullptr, "100", "40", "60"},
        {"overpaid is never negative", "0", "100", "120", "0"},
        {"negative server figure is ignored", "-5", "100", "90", "10"},
        {"nothing is rounded", nullptr, "100.005", "0.001", "100.004"},
        {"server figure kept with its scale", "12.50", "100", "0", "12.50"},
    };
    for (const auto& c : cases) {
        std::string json = with(with(layaway, "totalAmount", std::string("\"") + c.total + "\""),
                                "amountPaid", std::string("\"") + c.paid + "\"");
        // Skipping the key for nullptr keeps absence apart from a sent "0", though both lead to
        // the same subtraction.
        if (c.remaining) json = with(json, "amountRemaining", std::string("\"") + c.remaining + "\"");
        auto r = SalesLayaway::from_json(json);
        ASSERT_TRUE(r) << c.name << ": " << r.error();
        // Compares text and not value, so that "12.50" turning into "12.5" would be noticed.
        EXPECT_EQ(r->remaining().to_string(), c.balance) << c.name;
        EXPECT_FALSE(r->remaining().is_negative()) << c.name;
    }
}

TEST(SalesLayawayReader, DefaultsOptionalsAndFailures) {
    auto r = SalesLayaway::from_json(layaway);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->layaway_number, "");
    EXPECT_EQ(r->status_name, "");
    EXPECT_TRUE(r->details.empty());
    EXPECT_TRUE(r->advances.empty());
    // An absent amountRemaining is stored as zero, which is why remaining() cannot treat zero as a
    // real figure from the server.
    EXPECT_TRUE(r->amount_remaining.is_zero());
    EXPECT_FALSE(r->customer_name || r->expires_at || r->warehouse_id || r->completed_invoice_number);

    struct Case {
        const char* name;
        std::string json;
        bool reads;
    };
    // One change per row to the same valid layaway. Null fails for defaulted texts, lists and
    // amounts but passes for optionals, and unknown keys are skipped whatever they hold. Status is
    // a signed 32-bit integer: -2147483648 reads, while 2147483648 is one past the top and fails.
    const std::vector<Case> cases = {
        {"null number", with(layaway, "layawayNumber", "null"), false},
        {"null status name", with(layaway, "statusName", "null"), false},
        {"null details", with(layaway, "details", "null"), false},
        {"null advances", with(layaway, "advances", "null"), false},
        {"null remaining", with(layaway, "amountRemaining", "null"), false},
        {"null customer name", with(layaway, "customerName", "null"), true},
        {"missing paid", without(layaway, "amountPaid"), false},
        {"missing status", without(layaway, "status"), false},
        {"missing tenant", without(layaway, "tenantId"), false},
        {"no expiry", without(layaway, "expiresAt"), true},
        {"unknown key with an object", with(layaway, "meta", R"({"a":{"b":[1,2]}})"), true},
        {"unknown key with an array", with(layaway, "tags", R"([null,"x",{}])"), true},
        {"status as text", with(layaway, "status", R"("1")"), false},
        {"status with a fraction", with(layaway, "status", "1.5"), false},
        {"status beyond 32 bits", with(layaway, "status", "2147483648"), false},
        {"lowest status", with(layaway, "status", "-2147483648"), true},
        {"date without offset", with(layaway, "layawayDate", R"("2025-03-07T10:00:00")"), false},
        {"date with a space", with(layaway, "layawayDate", R"("2025-03-07 10:00:00+01:00")"), true},
        {"repeated key", appended(layaway, "amountPaid", "1"), false},
        {"case differs", with(without(layaway, "amountPaid"), "AmountPaid", "40"), false},
        {"bad detail fails the layaway", with(layaway, "details", R"([{"quantity":"1","unitPrice":"1"}])"),
         false},
        {"bad advance fails the layaway", with(layaway, "advances", R"([{"totalAmount":null}])"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(SalesLayaway::from_json(c.json).has_value(), c.reads) << c.name;

    // The second layaway lacks its status, and the valid first one is not returned alone.
    auto list =
        record::from_json<std::vector<SalesLayaway>>("[" + layaway + "," + without(layaway, "status") + "]");
    EXPECT_FALSE(list) << "one bad layaway fails the customer's list";
}

// Amounts may arrive quoted or as plain numbers. Comparing to_string means the trailing zero of
// 100.50 must be treated alike in both forms.
TEST(SalesLayawayReader, DecimalTextReadsLikeNumber) {
    auto text = SalesLayaway::from_json(with(layaway, "totalAmount", R"("100.50")"));
    auto number = SalesLayaway::from_json(with(layaway, "totalAmount", "100.50"));
    ASSERT_TRUE(text && number);
    EXPECT_EQ(text->total_amount.to_string(), number->total_amount.to_string());
}

TEST(SalesLayawayReader, ArrayForm) {
    // Members follow the positional order, with nulls holding the places of the two optional
    // customer fields. amountPaid is the eleventh value and the last required one, so eleven
    // values read and ten do not.
    const std::string ordered =
        R"({"salesLayawayId":")" + id_text(1) + R"(","tenantId":")" + id_text(2) + R"(","customerId":")" +
        id_text(3) +
        R"(","customerName":null,"customerIdentification":null,"layawayNumber":"AP-1",)"
        R"("layawayDate":"2025-03-07T10:00:00Z","status":1,"statusName":"Abierto",)"
        R"("totalAmount":"100","amountPaid":"40"})";
    EXPECT_TRUE(SalesLayaway::from_json(as_array(ordered, 11)));
    EXPECT_FALSE(SalesLayaway::from_json(as_array(ordered, 10)));
    std::string too_many = "[";
    // Writes 25 nulls, with a comma before each one except the first.
    for (int i = 0; i < 25; ++i) too_many += i ? ",null" : "null";
    EXPECT_FALSE(SalesLayaway::from_json(too_many + "]"));
}

// No field is required in an advance, so both {} and [] give a record with a nil id, empty texts
// and zero amounts. Null is still refused for displayNumber.
TEST(LayawayAdvanceSummaryReader, EmptyObjectIsValid) {
    auto a = LayawayAdvanceSummary::from_json("{}");
    ASSERT_TRUE(a) << a.error();
    EXPECT_TRUE(a->customer_advance_id.is_nil());
    EXPECT_EQ(a->display_number, "");
    EXPECT_TRUE(a->total_amount.is_zero() && a->amount_applied.is_zero() && a->amount_available.is_zero());
    EXPECT_FALSE(a->reference || a->sales_layaway_id || a->layaway_number);
    EXPECT_TRUE(LayawayAdvanceSummary::from_json("[]"));
    EXPECT_FALSE(LayawayAdvanceSummary::from_json(R"({"displayNumber":null})"));
}

TEST(SalesLayawayDetailReader, RequiredAndDefaulted) {
    // Holds just the required keys. The rate and the three computed amounts read as zero when
    // absent; they are not worked out from quantity and unitPrice.
    const std::string detail =
        R"({"productVariantId":")" + id_text(5) + R"(","quantity":"2","unitPrice":"84033.61"})";
    auto d = SalesLayawayDetail::from_json(detail);
    ASSERT_TRUE(d) << d.error();
    EXPECT_TRUE(d->tax_rate.is_zero() && d->sub_total.is_zero() && d->tax_amount.is_zero() &&
                d->line_total.is_zero());
    for (const char* key : {"productVariantId", "quantity", "unitPrice"})
        EXPECT_FALSE(SalesLayawayDetail::from_json(without(detail, key))) << key;
    EXPECT_FALSE(SalesLayawayDetail::from_json(with(detail, "taxRate", "null")));
}

// Each expected text is a whole body, so a reordered key or an added null fails the test even if
// the JSON would mean the same.
TEST(LayawayWriters, Bodies) {
    EXPECT_EQ(CompleteSalesLayawayRequest{}.to_json(), "{}");

    // Members are set by position, and each empty pair of braces leaves an optional unset. Unset
    // ones do not appear in the body, and the amount is written as a text with its two decimals.
    SalesLayawayDepositRequest deposit{dec("50000.00"), id(9), {}, {}, {}, {}, {}, {}};
    const std::string deposit_json = R"({"amount":"50000.00","posPaymentMethodId":")" + id_text(9) + R"("})";
    EXPECT_EQ(deposit.to_json(), deposit_json);

    CreateSalesLayawayRequest empty{};
    empty.customer_id = id(3);
    // The details list is written even when empty, unlike the unset optionals around it.
    EXPECT_EQ(empty.to_json(), R"({"customerId":")" + id_text(3) + R"(","details":[]})");

    SalesLayawayDetail line{};
    line.product_variant_id = id(5);
    // An optional text that is set but empty is written as "", so it differs from one that was
    // never set. The notes below follow the same rule.
    line.product_name = "";
    line.quantity = dec("2");
    line.unit_price = dec("84033.61");
    line.tax_rate = dec("19");
    CreateSalesLayawayRequest request = empty;
    request.notes = "";
    // Half a second is written with three digits, as .500Z.
    request.expires_at = at("2025-04-07T10:00:00.5Z");
    request.details = {line};
    request.initial_deposit = deposit;
    EXPECT_EQ(request.to_json(),
              R"({"customerId":")" + id_text(3) +
                  R"(","expiresAt":"2025-04-07T10:00:00.500Z","notes":"","details":[{"productVariantId":")" +
                  id_text(5) +
                  R"(","productName":"","quantity":"2","unitPrice":"84033.61","taxRate":"19","subTotal":"0",)"
                  R"("taxAmount":"0","lineTotal":"0"}],"initialDeposit":)" +
                  deposit_json + "}");

    // The third position is the invoice term text. The second and fourth are unset and leave no
    // key behind.
    CompleteSalesLayawayRequest complete{deposit, {}, "Contado", {}};
    EXPECT_EQ(complete.to_json(), R"({"finalDeposit":)" + deposit_json + R"(,"invoiceTermText":"Contado"})");
}

}  // namespace

}  // namespace layaway_test
