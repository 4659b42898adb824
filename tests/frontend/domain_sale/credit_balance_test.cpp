// Customer credit: the reader (capitalised alternative keys, defaults, nulls), which items
// can pay, and the allocation of advances then memos to a sale with its derived figures.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "domain/credit_balance.hpp"
#include "sale_fixtures.hpp"

namespace credit_balance_test {

namespace {

using namespace quillmark_ui::domain::credit_balance;
using sale_fixtures::dec;
using sale_fixtures::uuid_n;

// The same text fills both the available and the total amount, so the advance looks untouched by
// earlier sales. The default number is there because a blank one makes an item unusable; cases
// that want an item skipped pass a blank number, id 0, or an amount of zero or less.
AdvanceSummary advance(std::uint8_t id, const char* available, const char* number = "A-1") {
    AdvanceSummary a;
    a.customer_advance_id = uuid_n(id);
    a.display_number = number;
    a.amount_available = dec(available);
    a.total_amount = dec(available);
    return a;
}

// Counterpart of the advance builder, with the same default number for the same reason. Only the
// available amount is set, since the tests draw on nothing else.
CreditMemoSummary memo(std::uint8_t id, const char* available, const char* number = "NC-1") {
    CreditMemoSummary m;
    m.sales_credit_memo_id = uuid_n(id);
    m.credit_memo_number = number;
    m.amount_available = dec(available);
    return m;
}

// "A3:50" for 50 taken from advance 3, "M4:300" for 300 taken from memo 4.
std::vector<std::string> describe(const std::vector<SaldoFavorAllocation>& allocations) {
    // The item is recognised by byte 15 of its id, the last one, so ids within one case must
    // differ there. Amounts are compared as text, which makes the expected strings sensitive to
    // trailing zeros as well as to value.
    std::vector<std::string> out;
    for (const auto& a : allocations) {
        // get_if yields null when the variant holds the other alternative, so the else branch can
        // use std::get without a further test. A third alternative would make that std::get throw.
        if (const auto* adv = std::get_if<AdvanceAllocation>(&a))
            out.push_back("A" + std::to_string(adv->advance.customer_advance_id.bytes()[15]) + ":" +
                          adv->amount.to_string());
        else {
            const auto& m = std::get<CreditMemoAllocation>(a);
            out.push_back("M" + std::to_string(m.memo.sales_credit_memo_id.bytes()[15]) + ":" +
                          m.amount.to_string());
        }
    }
    return out;
}

// Runs four functions on one balance per row, so the list of allocations and the three derived
// figures have to agree with each other. The drawn amounts depend on the items alone, while the
// credit kept is worked out from the stated total.
TEST(CreditAllocation, AdvancesFirstThenMemosExactlyUntilTheTotalIsCovered) {
    struct Case {
        const char* name;
        std::vector<AdvanceSummary> advances;
        std::vector<CreditMemoSummary> memos;
        // Stated separately from the items and free to disagree with their sum; several rows rely
        // on that.
        const char* total_available;
        const char* sale_total;
        std::vector<std::string> allocations;
        const char* applied;
        const char* remainder;
        // The stated total less the applied credit, never below zero: 260 - 100 = 160, but 30 - 80
        // gives 0.
        const char* kept;
    };
    // In the first row advance 1 gives all its 50 and advance 2 only 50 of its 80, so advance 4
    // and memo 3 are not reached. In the skipping row only advance 4 and memo 7 count: 20 + 15 =
    // 35 applied, 100 - 35 = 65 left to pay, 1000 - 35 = 965 kept. A zero or negative sale total
    // draws nothing and leaves a remainder of 0.
    const Case cases[] = {
        {"two advances cover it",
         {advance(1, "50"), advance(2, "80"), advance(4, "30")},
         {memo(3, "100")},
         "260",
         "100",
         {"A1:50", "A2:50"},
         "100",
         "0",
         "160"},
        {"advance then memo in part",
         {advance(1, "300")},
         {memo(2, "500")},
         "800",
         "600",
         {"A1:300", "M2:300"},
         "600",
         "0",
         "200"},
        {"memos come after advances whatever the amounts",
         {advance(1, "10")},
         {memo(2, "1000")},
         "1010",
         "50",
         {"A1:10", "M2:40"},
         "50",
         "0",
         "960"},
        {"credit short of the total",
         {advance(1, "30.25")},
         {memo(2, "20")},
         "50.25",
         "100",
         {"A1:30.25", "M2:20"},
         "50.25",
         "49.75",
         "0"},
        {"zero total", {advance(1, "50")}, {}, "50", "0", {}, "0", "0", "50"},
        {"negative total", {advance(1, "50")}, {}, "-5", "-10", {}, "0", "0", "0"},
        {"unusable items skipped",
         {advance(0, "50"), advance(1, "50", "   "), advance(2, "0"), advance(3, "-5"), advance(4, "20")},
         {memo(0, "50"), memo(5, "50", ""), memo(6, "0"), memo(7, "15")},
         "1000",
         "100",
         {"A4:20", "M7:15"},
         "35",
         "65",
         "965"},
        {"stated total below what is drawn", {advance(1, "80")}, {}, "30", "100", {"A1:80"}, "80", "20", "0"},
        {"zero stated total still allocates", {advance(1, "80")}, {}, "0", "50", {"A1:50"}, "50", "0", "0"},
        {"no items", {}, {}, "500", "100", {}, "0", "100", "500"},
    };
    // The row name goes into each message because all rows fail on the same source lines.
    for (const auto& c : cases) {
        CustomerCreditBalance b;
        b.advances = c.advances;
        b.memos = c.memos;
        b.total_available = dec(c.total_available);
        const Decimal total = dec(c.sale_total);
        EXPECT_EQ(describe(allocate_credit_for_sale(b, total)), c.allocations) << c.name;
        EXPECT_EQ(total_credit_to_apply(b, total), dec(c.applied)) << c.name;
        EXPECT_EQ(cash_remainder_after_credit(b, total), dec(c.remainder)) << c.name;
        EXPECT_EQ(unused_credit_after_sale(b, total), dec(c.kept)) << c.name;
    }
}

// The source item is changed after the allocation is made. An allocation that pointed back into
// the balance would now read "changed" instead of "REF".
TEST(CreditAllocation, AllocationsCarryACopyOfTheItem) {
    CustomerCreditBalance b;
    b.advances = {advance(1, "50")};
    b.advances[0].reference = "REF";
    auto allocations = allocate_credit_for_sale(b, dec("10"));
    b.advances[0].reference = "changed";
    // Must stop the test on failure, because the next line indexes the first element.
    ASSERT_EQ(allocations.size(), 1u);
    EXPECT_EQ(std::get<AdvanceAllocation>(allocations[0]).advance.reference, "REF");
}

// Stricter than the allocation, which ignores the stated total: a balance stating 0 can still be
// allocated from, yet it does not count as usable here.
TEST(UsableSaldoFavor, NeedsAPositiveStatedTotalAndOneUsableItem) {
    struct Case {
        const char* name;
        const char* total_available;
        std::vector<AdvanceSummary> advances;
        std::vector<CreditMemoSummary> memos;
        bool usable;
    };
    // The memo row pairs its memo with an advance of id 0, so only the memo can make the answer
    // true. The row with nothing usable states 100 and still fails, its advance having a tab for a
    // number and its memo a zero amount.
    const Case cases[] = {
        {"usable advance", "10", {advance(1, "10")}, {}, true},
        {"usable memo", "10", {advance(0, "10")}, {memo(2, "10")}, true},
        {"stated total 0", "0", {advance(1, "10")}, {}, false},
        {"stated total negative", "-1", {advance(1, "10")}, {}, false},
        {"nothing usable", "100", {advance(1, "10", "\t")}, {memo(2, "0")}, false},
        {"no items", "100", {}, {}, false},
    };
    for (const auto& c : cases) {
        CustomerCreditBalance b;
        b.total_available = dec(c.total_available);
        b.advances = c.advances;
        b.memos = c.memos;
        EXPECT_EQ(has_usable_saldo_favor(b), c.usable) << c.name;
    }
    // One cent is enough, and zero written with decimals is still zero.
    EXPECT_TRUE(advance_is_usable(advance(1, "0.01")));
    EXPECT_FALSE(memo_is_usable(memo(1, "0.00")));
}

TEST(CustomerCreditBalanceReader, BothSpellingsDefaultsAndNulls) {
    auto empty = CustomerCreditBalance::from_json("{}");
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_TRUE(empty->customer_id.is_nil());
    EXPECT_EQ(empty->total_available, Decimal(0));
    EXPECT_TRUE(empty->advances.empty());
    EXPECT_TRUE(empty->memos.empty());

    // Mixes both key spellings, amounts as text and as numbers, and a memo in array form. That
    // array stops after the number, so the memo's amount takes its default of 0.
    auto b = CustomerCreditBalance::from_json(
        R"({"customerId":"00000000-0000-0000-0000-000000000009","TotalAvailable":"150.50",)"
        R"("advances":[{"CustomerAdvanceId":"00000000-0000-0000-0000-000000000001","DisplayNumber":"ANT-1",)"
        R"("Reference":null,"AmountAvailable":100,"TotalAmount":"120","AmountApplied":20}],)"
        R"("memos":[["00000000-0000-0000-0000-000000000002","NC-7"]],"ignored":{"x":[]}})");
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ(b->customer_id, uuid_n(9));
    // Compared as text to show that the trailing zero survives reading.
    EXPECT_EQ(b->total_available.to_string(), "150.50");
    ASSERT_EQ(b->advances.size(), 1u);
    EXPECT_EQ(b->advances[0].display_number, "ANT-1");
    // An explicit null is accepted for this optional field, unlike the lists and defaulted amounts
    // rejected below.
    EXPECT_FALSE(b->advances[0].reference);
    EXPECT_EQ(b->advances[0].amount_available, dec("100"));
    EXPECT_EQ(b->advances[0].amount_applied, dec("20"));
    ASSERT_EQ(b->memos.size(), 1u);
    EXPECT_EQ(b->memos[0].credit_memo_number, "NC-7");
    EXPECT_EQ(b->memos[0].amount_available, Decimal(0));

    struct Bad {
        const char* name;
        const char* text;
    };
    // Two spellings of one field count as the same key given twice, even when the values agree.
    // The last row is bad because customerId is repeated; its CustomerId is merely an unknown key,
    // as the check after the loop shows.
    const Bad bad[] = {
        {"both spellings", R"({"totalAvailable":1,"TotalAvailable":1})"},
        {"null list", R"({"advances":null})"},
        {"null defaulted", R"({"totalAvailable":null})"},
        {"empty UUID", R"({"customerId":""})"},
        {"wrong type in an item", R"({"advances":[{"amountAvailable":true}]})"},
        {"item field twice", R"({"memos":[{"amountAvailable":1,"AmountAvailable":2}]})"},
        {"customerId has no capital form",
         R"({"customerId":"00000000-0000-0000-0000-000000000001","CustomerId":"x","customerId":"00000000-0000-0000-0000-000000000001"})"},
    };
    for (const auto& c : bad) EXPECT_FALSE(CustomerCreditBalance::from_json(c.text)) << c.name;

    // Other capitalisations are just unknown keys.
    auto other = CustomerCreditBalance::from_json(R"({"CustomerId":"x","TOTALAVAILABLE":"y"})");
    // Neither "x" nor "y" would parse as an id or an amount, so success means the values of
    // unknown keys are not interpreted.
    ASSERT_TRUE(other) << other.error();
    EXPECT_TRUE(other->customer_id.is_nil());
}

}  // namespace

}  // namespace credit_balance_test
