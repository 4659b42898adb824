/*
 * Checks how invoice records are read from JSON: which keys must be present, which fall back to a
 * default, which accept null, and which number and date spellings are taken. The usual path starts
 * from a small valid object, asserts that it reads, then changes one key through the fixture
 * helpers and looks at whether from_json still gives a value. That order lets a refusal be put
 * down to the changed key. The JSON constants are shared between tests and stay unmodified,
 * because the helpers return edited copies.
 */
#include "domain/invoice.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "core/record.hpp"
#include "office_fixtures.hpp"

namespace invoice_test {

namespace {

using namespace office_test;
using namespace quillmark_ui::domain::invoice;
namespace record = quillmark_ui::core::record;

struct Case {
    const char* name;
    std::string json;
};

// Leaves out the defaulted and optional keys, so tests can see what absence gives. The -05:00
// offset is deliberate input for the date test: 10:15 there is 15:15 UTC.
const std::string summary =
    R"({"salesInvoiceId":")" + id_text(1) +
    R"(","invoiceNumber":"FE-100","total":"250.50","createdAt":"2025-03-07T10:15:00-05:00"})";

// Member order matters here, since as_array turns these 14 values into the positional form.
// createdAt is the ninth, and the keys after it may be missing; moving a member would break the
// array test.
const std::string summary_full =
    R"({"salesInvoiceId":")" + id_text(1) + R"(","invoiceNumber":"FE-100","customerId":")" + id_text(2) +
    R"(","customerName":"Ana","total":"250.50","paymentMethod":"Cash","sellerId":null,)"
    R"("sellerName":"Luis","createdAt":"2025-03-07T15:15:00Z","status":"Cancelled","source":"order",)"
    R"("entryType":"void","relatedInvoiceNumber":"FE-99","relatedSalesInvoiceId":")" +
    id_text(3) + R"("})";

// Absent and null are different inputs. These five texts become "" when the key is absent, but an
// explicit null makes the reader return an error.
TEST(ShiftInvoiceSummaryReader, AbsentTextsAreEmptyButNullIsUnreadable) {
    auto r = ShiftInvoiceSummary::from_json(summary);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->customer_name, "");
    EXPECT_EQ(r->payment_method, "");
    EXPECT_EQ(r->status, "");
    EXPECT_EQ(r->source, "");
    EXPECT_EQ(r->entry_type, "");
    // These fields are optionals, so absence leaves them without a value instead of giving an
    // empty text or a nil id.
    EXPECT_FALSE(r->customer_id || r->seller_id || r->seller_name || r->related_invoice_number ||
                 r->related_sales_invoice_id);

    for (const char* key : {"customerName", "paymentMethod", "status", "source", "entryType"}) {
        EXPECT_FALSE(ShiftInvoiceSummary::from_json(with(summary, key, "null"))) << key;
        // The first element is valid and the second is not. The list reader returns an error for
        // the whole array and does not hand back the good element.
        auto list = record::from_json<std::vector<ShiftInvoiceSummary>>("[" + summary + "," +
                                                                        with(summary, key, "null") + "]");
        EXPECT_FALSE(list) << key << " fails the whole list";
    }
    // Null is accepted for optional fields, in contrast to the defaulted texts above.
    for (const char* key : {"sellerName", "relatedInvoiceNumber", "customerId"}) {
        auto nulled = ShiftInvoiceSummary::from_json(with(summary, key, "null"));
        EXPECT_TRUE(nulled) << key;
    }
}

TEST(ShiftInvoiceSummaryReader, AmountsAndDates) {
    // The number 250.5 and the text "250.50" compare equal, so equality goes by value and not by
    // the count of decimals. to_string still gives "250.50", so the scale of the text is kept.
    auto number = ShiftInvoiceSummary::from_json(with(summary, "total", "250.5"));
    auto text = ShiftInvoiceSummary::from_json(summary);
    ASSERT_TRUE(number && text);
    EXPECT_EQ(number->total, text->total);
    EXPECT_EQ(text->total.to_string(), "250.50");
    EXPECT_EQ(text->created_at, at("2025-03-07T15:15:00Z"));

    // A space may stand in place of the T between date and time, but the offset may not be left
    // out, as the next check shows.
    auto spaced = ShiftInvoiceSummary::from_json(with(summary, "createdAt", R"("2025-03-07 15:15:00Z")"));
    ASSERT_TRUE(spaced) << spaced.error();
    EXPECT_EQ(spaced->created_at, at("2025-03-07T15:15:00Z"));
    EXPECT_FALSE(ShiftInvoiceSummary::from_json(with(summary, "createdAt", R"("2025-03-07T15:15:00")")));
    EXPECT_FALSE(ShiftInvoiceSummary::from_json(with(summary, "total", R"("doscientos")")));
    // A second total is refused even though the first one is valid; neither value wins.
    EXPECT_FALSE(ShiftInvoiceSummary::from_json(appended(summary, "total", "1")));
    // Keys match by exact case. "Total" does not stand in for the required total, so the record
    // fails as if the key were missing.
    EXPECT_FALSE(ShiftInvoiceSummary::from_json(with(without(summary, "total"), "Total", "1")));
}

// In the array form a value is known by its position, and trailing values may be cut off as long
// as the required ones are there. Nine values reach createdAt and read; eight stop at sellerName
// and fail.
TEST(ShiftInvoiceSummaryReader, ArrayFormStopsOnlyAfterTheLastRequiredField) {
    for (auto [values, reads] :
         std::vector<std::pair<std::size_t, bool>>{{14, true}, {9, true}, {8, false}}) {
        auto r = ShiftInvoiceSummary::from_json(as_array(summary_full, values));
        EXPECT_EQ(r.has_value(), reads) << values;
    }
    auto nine = ShiftInvoiceSummary::from_json(as_array(summary_full, 9));
    ASSERT_TRUE(nine);
    // The eighth value still lands in seller_name, and status, the tenth position, falls back to
    // its default because the array ended before it.
    EXPECT_EQ(nine->seller_name, std::optional<std::string>("Luis"));
    EXPECT_EQ(nine->status, "");
}

// Changes one field at a time from the same source text. The first change compares a set optional
// with an unset one, the second compares two different texts, so equality has to look at both
// kinds.
TEST(ShiftInvoiceSummaryEquality, EveryFieldCounts) {
    auto a = *ShiftInvoiceSummary::from_json(summary_full);
    EXPECT_EQ(a, *ShiftInvoiceSummary::from_json(summary_full));
    auto changed = *ShiftInvoiceSummary::from_json(with(summary_full, "relatedSalesInvoiceId", "null"));
    EXPECT_NE(a, changed);
    auto status = *ShiftInvoiceSummary::from_json(with(summary_full, "status", R"("Posted")"));
    EXPECT_NE(a, status);
}

// The figures need not multiply out: 3 times 25210.08 is 75630.24, a cent below subTotal, and the
// line still reads. subTotal plus taxAmount does give 90000.00. Quantity is a JSON number here
// while the money values are texts.
const std::string line = R"({"salesDetailId":")" + id_text(10) +
                         R"(","productName":"Camisa","quantity":3,"unitPrice":"25210.08",)"
                         R"("lineTotal":"90000.00","subTotal":"75630.25","taxAmount":"14369.75"})";

TEST(InvoiceLineDetailReader, DefaultsAndNestedReturns) {
    auto r = InvoiceLineDetail::from_json(line);
    ASSERT_TRUE(r) << r.error();
    // Absent decimals read as zero, so a caller cannot tell a missing tax rate from a rate of 0.
    EXPECT_EQ(r->quantity_returned, Decimal{});
    EXPECT_EQ(r->quantity_returnable, Decimal{});
    EXPECT_EQ(r->tax_rate, Decimal{});
    EXPECT_TRUE(r->returns.empty());
    EXPECT_FALSE(r->product_variant_id || r->sku || r->tax_id);

    // The unknown key "more" holds a nested object and array, which checks that the reader can
    // skip a whole structure and not just a plain value.
    const std::string ret =
        R"({"salesReturnOrderId":")" + id_text(11) +
        R"(","returnNumber":"DV-1","quantity":"1","returnDate":"2025-03-08T09:00:00Z","more":{"x":[]}})";
    auto with_returns = InvoiceLineDetail::from_json(with(line, "returns", "[" + ret + "]"));
    ASSERT_TRUE(with_returns) << with_returns.error();
    ASSERT_EQ(with_returns->returns.size(), 1u);
    EXPECT_EQ(with_returns->returns[0].return_number, "DV-1");

    // The missing key is inside the nested return, yet the failure reaches the outer line: an
    // invoice line is not read with a return dropped.
    for (const char* key : {"salesReturnOrderId", "returnNumber", "quantity", "returnDate"})
        EXPECT_FALSE(InvoiceLineDetail::from_json(with(line, "returns", "[" + without(ret, key) + "]")))
            << key;
    for (const char* key :
         {"salesDetailId", "productName", "quantity", "unitPrice", "lineTotal", "subTotal", "taxAmount"})
        EXPECT_FALSE(InvoiceLineDetail::from_json(without(line, key))) << key;
    // An absent list reads as empty and an absent rate as zero, but null is refused for both.
    EXPECT_FALSE(InvoiceLineDetail::from_json(with(line, "returns", "null")));
    EXPECT_FALSE(InvoiceLineDetail::from_json(with(line, "taxRate", "null")));
}

TEST(InvoicePaymentLineReader, RequiredAndOptional) {
    const std::string payment = R"({"invoicePaymentId":")" + id_text(20) + R"(","amount":"50000"})";
    auto r = InvoicePaymentLine::from_json(payment);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->method_label, "");
    // Unset optionals stay distinct from method_label, which has an empty text as its default.
    EXPECT_FALSE(r->payment_date || r->reference || r->method_code);
    EXPECT_FALSE(InvoicePaymentLine::from_json(without(payment, "amount")));
    EXPECT_FALSE(InvoicePaymentLine::from_json(with(payment, "methodLabel", "null")));
    auto dated =
        InvoicePaymentLine::from_json(with(payment, "paymentDate", R"("2025-03-07T10:00:00+02:00")"));
    ASSERT_TRUE(dated);
    // The offset is applied on reading: 10:00 at +02:00 is 08:00 UTC. Comparing with the optional
    // also checks that it holds a value.
    EXPECT_EQ(dated->payment_date, at("2025-03-07T08:00:00Z"));
}

// Runs the same count texts through two records, because paymentCount may be absent and reads as 0
// while invoiceCount is required. The accepted range must be the same in both.
TEST(CountFields, UnsignedThirtyTwoBitIntegersOnly) {
    const std::string item = R"({"amount":"10"})";
    const std::string seller = R"({"sellerName":"Luis","invoiceCount":3,"total":"10"})";
    auto absent = PaymentBreakdownItem::from_json(item);
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->payment_count, 0u);
    EXPECT_FALSE(DailySellerBreakdown::from_json(without(seller, "invoiceCount")));

    struct Count {
        const char* text;
        bool reads;
    };
    // 4294967295 is the largest unsigned 32-bit value, and one more is refused instead of wrapping
    // to 0. 3.0 and 3e0 are whole in value but fail because of how they are written, and a quoted
    // 3 fails too, unlike decimals, which may be texts.
    for (Count c : {Count{"0", true}, Count{"4294967295", true}, Count{"4294967296", false},
                    Count{"-1", false}, Count{"3.0", false}, Count{"3e0", false}, Count{"\"3\"", false}}) {
        EXPECT_EQ(PaymentBreakdownItem::from_json(with(item, "paymentCount", c.text)).has_value(), c.reads)
            << c.text;
        EXPECT_EQ(DailySellerBreakdown::from_json(with(seller, "invoiceCount", c.text)).has_value(), c.reads)
            << c.text;
    }
}

// The four partial totals add up to the total: 100 + 100 + 50 + 50 = 300. Both breakdown lists are
// left out so their defaults can be checked.
const std::string daily =
    R"({"date":"2025-03-07T00:00:00Z","invoiceCount":2,"total":"300","cashTotal":"100",)"
    R"("cardTotal":"100","onlineTransferTotal":"50","otherTotal":"50"})";

TEST(DailySummaryReader, RequiredFiguresAndNestedLists) {
    auto r = DailySummary::from_json(daily);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(r->by_payment_method.empty());
    EXPECT_TRUE(r->by_seller.empty());
    for (const char* key :
         {"date", "invoiceCount", "total", "cashTotal", "cardTotal", "onlineTransferTotal", "otherTotal"})
        EXPECT_FALSE(DailySummary::from_json(without(daily, key))) << key;
    // The first item is complete and the second has no amount. The error in the second is enough
    // to lose the summary.
    EXPECT_FALSE(DailySummary::from_json(
        with(daily, "byPaymentMethod", R"([{"amount":"1"},{"paymentMethodName":"x"}])")))
        << "one bad breakdown item fails the summary";
    EXPECT_FALSE(DailySummary::from_json(with(daily, "bySeller", "null")));
}

// Covers a DailySummary built in code without reading JSON. Its members must have defined starting
// values, as nothing else sets them here.
TEST(DailySummaryDefault, EpochNoInvoicesAllZero) {
    DailySummary d;
    EXPECT_EQ(d.date, at("1970-01-01T00:00:00Z"));
    EXPECT_EQ(d.invoice_count, 0u);
    for (const Decimal* amount :
         {&d.total, &d.cash_total, &d.card_total, &d.online_transfer_total, &d.other_total})
        EXPECT_TRUE(amount->is_zero());
    EXPECT_TRUE(d.by_payment_method.empty() && d.by_seller.empty());
}

// customerId is required in this record, whereas ShiftInvoiceSummary reads without it. The sample
// line gives just quantity and unitPrice, so its other fields show their defaults.
TEST(ShiftReturnSummaryReader, CustomerIsRequiredHereAndLinesDefault) {
    const std::string ret = R"({"returnId":")" + id_text(30) + R"(","returnNumber":"DV-7","customerId":")" +
                            id_text(2) +
                            R"(","amount":"119","createdAt":"2025-03-07T12:00:00Z",)"
                            R"("lines":[{"quantity":"1","unitPrice":"100"}]})";
    auto r = ShiftReturnSummary::from_json(ret);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->customer_name, "");
    ASSERT_EQ(r->lines.size(), 1u);
    EXPECT_EQ(r->lines[0].tax_amount, Decimal{});
    EXPECT_EQ(r->lines[0].product_name, "");
    EXPECT_FALSE(ShiftReturnSummary::from_json(without(ret, "customerId")));
    EXPECT_TRUE(ShiftReturnSummary::from_json(without(ret, "lines")));
    // A line without unitPrice fails the return, and so does one with a null taxAmount, although
    // leaving taxAmount out gives zero.
    EXPECT_FALSE(ShiftReturnSummary::from_json(with(ret, "lines", R"([{"quantity":"1"}])")));
    EXPECT_FALSE(ShiftReturnSummary::from_json(
        with(ret, "lines", R"([{"quantity":"1","unitPrice":"1","taxAmount":null}])")));
}

}  // namespace

}  // namespace invoice_test
