/*
 * Checks that a shift-close voucher is read from JSON without recalculating its figures, and that
 * the request to close a shift is written with the right keys. Most reader tests start from one
 * complete voucher text and change a single key through the fixture helpers, so a rejected case
 * has one cause. That text is constant and each test works on copies, so order does not matter.
 */
#include "domain/voucher.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "core/record.hpp"
#include "office_fixtures.hpp"

namespace voucher_test {

namespace {

using namespace office_test;
using namespace quillmark_ui::domain::voucher;
namespace record = quillmark_ui::core::record;

// EachFigureIsRequired loops over these keys, so a figure missing from this list would go untested
// there.
const char* const amounts[] = {"initialCash", "cashSales",  "cardSales",     "transferSales",
                               "otherSales",  "totalSales", "expensesTotal", "expectedCash",
                               "actualCash",  "discrepancy"};

// Every key in field order; the figures deliberately do not add up, as the server may send.
const std::string voucher =
    R"({"voucherId":")" + id_text(1) + R"(","tenantId":")" + id_text(2) + R"(","posShiftId":")" + id_text(3) +
    R"(","voucherNumber":"CV-0001","initialCash":"100000.00","cashSales":"250000.50","cardSales":80000,)"
    R"("transferSales":"0","otherSales":"1e3","totalSales":"331000.50","expensesTotal":"20000",)"
    R"("expectedCash":"330000.50","actualCash":"329000","discrepancy":"-999.99","squareStatus":"shortage",)"
    R"("closedByUserId":")" +
    id_text(4) +
    R"(","closedByName":"Ana","closedAt":"2025-03-07T23:00:00-05:00",)"
    R"("notes":"Faltante","isForcedClose":true,"registerName":"Caja 1","cashierName":"Ana",)"
    R"("shiftOpenedAt":"2025-03-07T13:00:00Z","paymentBreakdown":[{"paymentMethodName":"Efectivo","amount":"250000.50","paymentCount":12}]})";

// The figures mix the accepted forms: cardSales is a bare number, the others are strings, and
// "1e3" reads as 1000. The discrepancy sent is -999.99 although 329000 - 330000.50 is -1000.50, so
// a reader that worked it out itself would fail here.
TEST(PosShiftCloseVoucherReader, FiguresAreCarriedAsTheServerGivesThem) {
    auto v = PosShiftCloseVoucher::from_json(voucher);
    ASSERT_TRUE(v) << v.error();
    const std::vector<std::pair<const Decimal*, const char*>> figures = {
        {&v->initial_cash, "100000.00"}, {&v->cash_sales, "250000.50"},    {&v->card_sales, "80000"},
        {&v->transfer_sales, "0"},       {&v->other_sales, "1000"},        {&v->total_sales, "331000.50"},
        {&v->expenses_total, "20000"},   {&v->expected_cash, "330000.50"}, {&v->actual_cash, "329000"},
        {&v->discrepancy, "-999.99"},
    };
    for (auto [figure, text] : figures) EXPECT_EQ(*figure, dec(text)) << text;
    // Comparing the text as well proves that the two decimal places survive reading.
    EXPECT_EQ(v->initial_cash.to_string(), "100000.00");
    EXPECT_EQ(v->square_status, "shortage");
    // The offset is applied: 23:00 at -05:00 is 04:00 UTC on the next day.
    EXPECT_EQ(v->closed_at, at("2025-03-08T04:00:00Z"));
    EXPECT_TRUE(v->is_forced_close);
    ASSERT_EQ(v->payment_breakdown.size(), 1u);
    EXPECT_EQ(v->payment_breakdown[0].payment_count, 12u);
}

// Each key is tried missing, null and as text that is no number. None of these may turn into 0,
// which would pass for a real figure.
TEST(PosShiftCloseVoucherReader, EachFigureIsRequired) {
    for (const char* key : amounts) {
        EXPECT_FALSE(PosShiftCloseVoucher::from_json(without(voucher, key))) << key;
        EXPECT_FALSE(PosShiftCloseVoucher::from_json(with(voucher, key, "null"))) << key;
        EXPECT_FALSE(PosShiftCloseVoucher::from_json(with(voucher, key, R"("n/a")"))) << key;
    }
}

TEST(PosShiftCloseVoucherReader, PresenceOfTheOtherFields) {
    struct Case {
        const char* name;
        std::string json;
        bool reads;
    };
    std::string bare = voucher;
    for (const char* key : {"closedByName", "notes", "registerName", "cashierName", "shiftOpenedAt",
                            "isForcedClose", "paymentBreakdown"})
        bare = without(bare, key);
    // Two keys dropped from the bare voucher are not nulled here: isForcedClose and
    // paymentBreakdown may be absent, but null is an error for them.
    std::string nulled = voucher;
    for (const char* key : {"closedByName", "notes", "registerName", "cashierName", "shiftOpenedAt"})
        nulled = with(nulled, key, "null");
    const std::vector<Case> cases = {
        {"only required keys", bare, true},
        {"optionals null", nulled, true},
        {"null forced flag", with(voucher, "isForcedClose", "null"), false},
        {"forced flag as text", with(voucher, "isForcedClose", R"("true")"), false},
        {"null breakdown", with(voucher, "paymentBreakdown", "null"), false},
        {"bad breakdown line", with(voucher, "paymentBreakdown", R"([{"paymentMethodName":"x"}])"), false},
        {"no voucher number", without(voucher, "voucherNumber"), false},
        {"no square status", without(voucher, "squareStatus"), false},
        {"no closing user", without(voucher, "closedByUserId"), false},
        {"no closing time", without(voucher, "closedAt"), false},
        {"unknown status kept", with(voucher, "squareStatus", R"("descuadre")"), true},
        {"unknown key", with(voucher, "summary", R"({"x":[1]})"), true},
        {"repeated key", appended(voucher, "actualCash", R"("1")"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PosShiftCloseVoucher::from_json(c.json).has_value(), c.reads) << c.name;

    auto b = PosShiftCloseVoucher::from_json(bare);
    ASSERT_TRUE(b);
    // An absent flag reads as false and an absent breakdown as an empty list, so callers need no
    // presence check for these two.
    EXPECT_FALSE(b->is_forced_close);
    EXPECT_TRUE(b->payment_breakdown.empty());
    EXPECT_FALSE(b->closed_by_name || b->notes || b->register_name || b->cashier_name || b->shift_opened_at);
    EXPECT_EQ(PosShiftCloseVoucher::from_json(with(voucher, "squareStatus", R"("descuadre")"))->square_status,
              "descuadre");
}

// The array form has 24 positions with the breakdown last. With 23 values only the breakdown is
// missing, and it defaults to empty. With 22 the shift opening time is missing too, and that
// fails, although the object form may omit that key.
TEST(PosShiftCloseVoucherReader, ArrayFormNeedsEveryOptionalBeforeTheBreakdown) {
    struct Case {
        std::size_t values;
        bool reads;
    };
    for (Case c : {Case{24, true}, Case{23, true}, Case{22, false}, Case{21, false}, Case{19, false},
                   Case{18, false}, Case{16, false}}) {
        auto v = PosShiftCloseVoucher::from_json(as_array(voucher, c.values));
        EXPECT_EQ(v.has_value(), c.reads) << c.values << " values";
    }
    auto list = record::from_json<std::vector<PosShiftCloseVoucher>>("[" + voucher + "," +
                                                                     without(voucher, "tenantId") + "]");
    EXPECT_FALSE(list) << "one bad voucher fails the history";
}

// Unset notes leave out the key and empty notes are written as an empty string. A false
// createJournalEntry is still written, and the cash amount keeps its two decimals.
TEST(CloseShiftWithVoucherRequestWriter, Bodies) {
    CloseShiftWithVoucherRequest request{id(3), dec("329000.00"), {}, false};
    EXPECT_EQ(request.to_json(),
              R"({"shiftId":")" + id_text(3) + R"(","actualCash":"329000.00","createJournalEntry":false})");
    request.notes = "";
    EXPECT_EQ(request.to_json(), R"({"shiftId":")" + id_text(3) +
                                     R"(","actualCash":"329000.00","notes":"","createJournalEntry":false})");
}

}  // namespace

}  // namespace voucher_test
