// Payment drafts: kind texts and their reading, the classification of register codes,
// change, the older record, and the drafts' JSON form.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/record.hpp"
#include "domain/payment.hpp"
#include "sale_fixtures.hpp"

namespace payment_test {

namespace {

using namespace quillmark_ui::domain::payment;
using sale_fixtures::dec;
using sale_fixtures::uuid_n;
using K = PaymentMethodKind;

// Each kind must survive the round trip through its wire text, as from_api(as_api()) gives the
// kind back. The label cannot do this job: CreditMemo and CustomerAdvance both show "Saldo a
// favor", so a label alone does not tell them apart.
TEST(PaymentMethodKindTexts, WireTextAndSpanishLabel) {
    struct Case {
        K kind;
        const char* api;
        const char* label;
    };
    const Case cases[] = {
        {K::Cash, "Cash", "Efectivo"},
        {K::Card, "Card", "Tarjeta"},
        {K::OnlineTransfer, "OnlineTransfer", "Transferencia"},
        {K::CreditMemo, "CreditMemo", "Saldo a favor"},
        {K::CustomerAdvance, "CustomerAdvance", "Saldo a favor"},
        {K::Other, "Other", "Otro"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.kind.as_api(), c.api);
        EXPECT_EQ(c.kind.label_es(), c.label);
        EXPECT_EQ(K::from_api(c.api), c.kind) << c.api;
    }
    // A default-constructed kind is Cash. It matches what a draft read without a methodKind key
    // gets.
    EXPECT_EQ(K(), K::Cash);
}

TEST(PaymentMethodKindFromApi, ExactSpellingsOnlyAnythingElseIsOther) {
    struct Case {
        const char* text;
        K expected;
    };
    // The match is case-sensitive and nothing is trimmed, so " Efectivo" and "CASH" fall to Other.
    // The accepted aliases are not regular: lower-case "cash" and "card" are read, lower-case
    // "transfer" is not. The shared label "Saldo a favor" reads as CreditMemo, so a
    // CustomerAdvance sent by its label changes kind. Unknown or empty text gives Other, not an
    // error.
    const Case cases[] = {
        {"cash", K::Cash},
        {"Efectivo", K::Cash},
        {"CASH", K::Other},
        {"efectivo", K::Other},
        {" Efectivo", K::Other},
        {"card", K::Card},
        {"Tarjeta", K::Card},
        {"Transfer", K::OnlineTransfer},
        {"transfer", K::Other},
        {"Transferencia", K::OnlineTransfer},
        {"SaldoAFavor", K::CreditMemo},
        {"Saldo a favor", K::CreditMemo},
        {"Anticipo", K::CustomerAdvance},
        {"Other", K::Other},
        {"", K::Other},
    };
    // The brackets keep the empty text and the leading space visible in a failure message.
    for (const auto& c : cases) EXPECT_EQ(K::from_api(c.text), c.expected) << "[" << c.text << "]";
}

TEST(InferKindFromPosCode, CashBeforeCardBeforeTransfer) {
    struct Case {
        std::optional<std::string> code;
        K expected;
    };
    // Unlike from_api, the code is trimmed and its case ignored. A code with several hints takes
    // the first group that matches: "TRANS-EFE" is Cash although it holds TRANS, and "TARJ-TRANS"
    // is Card. "cash" does not count as a mere prefix, since "CASHBACK" is Other. The no-break
    // space literal is split in two because a hex escape swallows all hex digits after it, and the
    // "ca" of "cash" would join it.
    const Case cases[] = {
        {std::nullopt, K::Other},
        {"", K::Other},
        {"   ", K::Other},
        {"  efectivo ", K::Cash},
        {"cash", K::Cash},
        {"CASHBACK", K::Other},
        {"TCREDITO", K::Card},
        {"tarjeta débito", K::Card},
        {"pse", K::OnlineTransfer},
        {"Nequi", K::OnlineTransfer},
        {"daviplata", K::OnlineTransfer},
        {"BANCOLOMBIA-QR", K::OnlineTransfer},
        {"TRANS-EFE", K::Cash},
        {"TARJ-TRANS", K::Card},
        {"CREDITO", K::Other},
        {"tdeb", K::Card},
        {"\xC2\xA0"
         "cash\xC2\xA0",
         K::Cash},  // no-break spaces are white space too
        {"ANTICIPO", K::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(infer_kind_from_pos_code(c.code), c.expected) << c.code.value_or("<none>");
}

// The id is fixed, so two drafts built here differ only by the arguments. The equality test and
// the expected JSON texts, which use kId, depend on that. Label, reference and credit ids stay
// unset.
PaymentDraft draft(K kind, const char* amount, std::optional<const char*> received) {
    PaymentDraft d;
    d.id = uuid_n(1);
    d.method_kind = kind;
    d.amount = dec(amount);
    // Left unset when not given, because a missing received amount means no change at all, while a
    // given one yields a number, even if it is zero.
    if (received) d.received_amount = dec(*received);
    return d;
}

TEST(PaymentDraftChange, OnlyCashWithAReceivedAmountGivesChange) {
    struct Case {
        K kind;
        const char* amount;
        std::optional<const char*> received;
        std::optional<const char*> change;
    };
    // Change is received minus amount, never below zero: 500 - 435.50 gives 64.50, and 400 against
    // 435 gives 0 instead of -35. The result keeps the larger scale of the two operands, so 435.00
    // - 435 is "0.00", while the floor is a plain "0". A card with a received amount still has no
    // change.
    const Case cases[] = {
        {K::Cash, "435", "500", "65"},
        {K::Cash, "435", "400", "0"},
        {K::Cash, "435", "435.00", "0.00"},
        {K::Cash, "435.50", "500", "64.50"},
        {K::Cash, "435", std::nullopt, std::nullopt},
        {K::Card, "435", "500", std::nullopt},
        {K::Other, "435", "500", std::nullopt},
    };
    for (const auto& c : cases) {
        auto change = draft(c.kind, c.amount, c.received).change_amount();
        // An assertion, not an expectation, because the block below dereferences both optionals.
        ASSERT_EQ(change.has_value(), c.change.has_value()) << c.amount;
        if (c.change) {
            // Compared as text, since comparing decimals by value would let "0" pass for "0.00".
            EXPECT_EQ(change->to_string(), *c.change);
        }
    }
}

TEST(PaymentDraftMake, FreshIdAndNothingElse) {
    // The source yields blocks filled with 1, then 2, so two ids can differ only if make draws a
    // new block for each draft. Such a block has no hex digit 4 in it, so the '4' checked at
    // position 14, the first digit of the third group, must come from make marking the version.
    auto random = sale_fixtures::counting_random();
    auto a = PaymentDraft::make(K::Card, dec("180"), random);
    auto b = PaymentDraft::make(K::Card, dec("180"), random);
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.amount, dec("180"));
    EXPECT_EQ(a.method_kind, K::Card);
    // One check for all six optional fields: a single one that is set makes the whole expression
    // true and fails the test.
    EXPECT_FALSE(a.pos_payment_method_id || a.method_label || a.received_amount || a.reference ||
                 a.credit_memo_id || a.customer_advance_id);
    // A version 4 UUID.
    EXPECT_EQ(a.id.to_string()[14], '4');
}

TEST(PaymentDraftFromLegacy, TakesTheKindReceivedAndReferenceNeverTheChange) {
    // The older record holds no amount of its own, so from_legacy takes it as a separate argument.
    auto details =
        PaymentDetails::from_json(R"({"method":"Card","received":200,"change":0,"reference":"V-9"})");
    ASSERT_TRUE(details) << details.error();
    auto random = sale_fixtures::counting_random();
    auto a = PaymentDraft::from_legacy(*details, dec("180"), random);
    auto b = PaymentDraft::from_legacy(*details, dec("180"), random);
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.method_kind, K::Card);
    // The label is filled in from the kind here, whereas make leaves it empty.
    EXPECT_EQ(a.method_label, "Tarjeta");
    EXPECT_EQ(a.amount, dec("180"));
    // The received amount is kept for a card too; only change_amount() ignores it.
    EXPECT_EQ(a.received_amount, dec("200"));
    EXPECT_EQ(a.reference, "V-9");
    EXPECT_FALSE(a.pos_payment_method_id);
    EXPECT_FALSE(a.credit_memo_id);
    EXPECT_FALSE(a.change_amount());  // a card gives no change whatever the old record said

    // The received amount is a string here and a number above, and both forms are read. The stored
    // change of 999 must have no effect: change is worked out again as 500 - 435 = 65.
    auto cash = PaymentDetails::from_json(R"({"method":"Cash","received":"500","change":"999"})");
    ASSERT_TRUE(cash);
    EXPECT_EQ(*PaymentDraft::from_legacy(*cash, dec("435"), random).change_amount(), dec("65"));
}

TEST(PaymentDetailsReader, MethodRequiredAndTheArrayHoldsAllFour) {
    struct Case {
        const char* text;
        bool readable;
    };
    // In the object form only method is required and the other keys may be missing or null. The
    // array form has no such freedom: three values are refused even though the fourth could have
    // been null. Lower-case "cash" is refused here although from_api accepts it, and so is a
    // repeated key.
    const Case cases[] = {
        {R"({"method":"Cash"})", true},
        {R"({"received":1})", false},
        {R"({"method":"cash"})", false},
        {R"({"method":"Cash","received":null,"change":null,"reference":null})", true},
        {R"(["Cash",null,null,null])", true},
        {R"(["Cash",1,0])", false},
        {R"(["Cash"])", false},
        {R"({"method":"Cash","method":"Card"})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaymentDetails::from_json(c.text).has_value(), c.readable) << c.text;
}

// The text of uuid_n(1), the id that draft() sets.
const char* const kId = "00000000-0000-0000-0000-000000000001";

TEST(PaymentDraftReader, PresenceAndValueForms) {
    // The smallest readable draft is an id and an amount. A missing methodKind becomes Cash, and
    // the unknown key "note" is skipped.
    auto minimal = PaymentDraft::from_json(std::string(R"({"id":")") + kId + R"(","amount":435,"note":"x"})");
    ASSERT_TRUE(minimal) << minimal.error();
    EXPECT_EQ(minimal->method_kind, K::Cash);
    EXPECT_EQ(minimal->amount, dec("435"));
    EXPECT_FALSE(minimal->received_amount);

    auto as_string = PaymentDraft::from_json(std::string(R"({"id":")") + kId +
                                             R"(","amount":"435.00","methodKind":"CreditMemo",)"
                                             R"("creditMemoId":"00000000-0000-0000-0000-000000000002"})");
    ASSERT_TRUE(as_string) << as_string.error();
    // An amount sent as a string keeps its written scale.
    EXPECT_EQ(as_string->amount.to_string(), "435.00");
    EXPECT_EQ(as_string->credit_memo_id, uuid_n(2));

    // Array positions follow the order in which the writer puts its keys: id, posPaymentMethodId,
    // methodKind, methodLabel, amount. The values after amount may be left off, and an exponent is
    // read, so "1e2" is 100.
    auto as_array = PaymentDraft::from_json(std::string(R"([")") + kId + R"(",null,"Card","Tarjeta","1e2"])");
    ASSERT_TRUE(as_array) << as_array.error();
    EXPECT_EQ(as_array->method_kind, K::Card);
    EXPECT_EQ(as_array->amount, dec("100"));

    struct Bad {
        const char* name;
        std::string text;
    };
    // Missing and null are different things for methodKind: without the key the draft is Cash,
    // with null it is refused. A kind in lower case is an error here, not Other. The array case
    // stops one value short of amount, which is the last required position.
    const Bad bad[] = {
        {"no id", R"({"amount":1})"},
        {"no amount", std::string(R"({"id":")") + kId + R"("})"},
        {"empty id", R"({"id":"","amount":1})"},
        {"null kind", std::string(R"({"id":")") + kId + R"(","amount":1,"methodKind":null})"},
        {"lower-case kind", std::string(R"({"id":")") + kId + R"(","amount":1,"methodKind":"cash"})"},
        {"amount as boolean", std::string(R"({"id":")") + kId + R"(","amount":false})"},
        {"amount twice", std::string(R"({"id":")") + kId + R"(","amount":1,"amount":2})"},
        {"array without amount", std::string(R"([")") + kId + R"(",null,"Cash",null])"},
        {"reference as number", std::string(R"({"id":")") + kId + R"(","amount":1,"reference":5})"},
    };
    for (const auto& b : bad) EXPECT_FALSE(PaymentDraft::from_json(b.text)) << b.name;

    // One unreadable draft makes the whole list unreadable.
    namespace record = quillmark_ui::core::record;
    EXPECT_FALSE(record::from_json<std::vector<PaymentDraft>>(std::string(R"([{"id":")") + kId +
                                                              R"(","amount":1},{"amount":2}])"));
}

TEST(PaymentDraftWriter, SevenKeysWithNullsAndCreditIdsOnlyWhenPresent) {
    // The credit ids are left out entirely when unset, while the other unset fields are written as
    // null. Amounts are written as strings, which is how "435.00" keeps its zeros.
    PaymentDraft d = draft(K::Cash, "435.00", std::nullopt);
    EXPECT_EQ(d.to_json(), std::string(R"({"id":")") + kId +
                               R"(","posPaymentMethodId":null,"methodKind":"Cash","methodLabel":null,)"
                               R"("amount":"435.00","receivedAmount":null,"reference":null})");

    // A negative amount is written unchanged, and the received amount appears although this kind
    // gives no change.
    PaymentDraft memo = draft(K::CreditMemo, "-10", "0.5");
    // 0xCD shows that the UUID is written in lower-case hex.
    memo.credit_memo_id = uuid_n(0xCD);
    memo.reference = "NC \"7\"";
    EXPECT_EQ(memo.to_json(),
              std::string(R"({"id":")") + kId +
                  R"(","posPaymentMethodId":null,"methodKind":"CreditMemo","methodLabel":null,)"
                  R"("amount":"-10","receivedAmount":"0.5","reference":"NC \"7\"",)"
                  R"("creditMemoId":"00000000-0000-0000-0000-0000000000cd"})");

    namespace record = quillmark_ui::core::record;
    std::vector<PaymentDraft> drafts{d, memo};
    auto text = record::to_json(drafts);
    auto back = record::from_json<std::vector<PaymentDraft>>(text);
    ASSERT_TRUE(back) << back.error();
    // Equality ignores scale, so it would not notice "435.00" coming back as "435"; the text check
    // after it does.
    EXPECT_EQ(*back, drafts);
    EXPECT_EQ((*back)[0].amount.to_string(), "435.00");
}

TEST(PaymentDraftEquality, DecimalsByValue) {
    // Both drafts have the same id from draft(), so only the scale of their amounts differs, and
    // that does not count.
    PaymentDraft a = draft(K::Cash, "100", "200");
    PaymentDraft b = draft(K::Cash, "100.00", "200.0");
    EXPECT_EQ(a, b);
    b.method_kind = K::Card;
    EXPECT_NE(a, b);
}

}  // namespace

}  // namespace payment_test
