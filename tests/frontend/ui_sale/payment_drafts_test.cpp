// The payments editor's model: the sums over the drafts (paid, received, change, what is
// missing), each checked, so a sum past what an amount holds is the overflow text and never
// a partial sum; and the rows' own rules.
#include "ui/components/pos/payment_drafts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace payment_drafts_test {

namespace {

using namespace quillmark_ui::ui::components::pos::payment_drafts;
using quillmark_ui::core::Uuid;
using quillmark_ui::domain::payment::PaymentMethodKind;

// Far above any till, yet two of them do not fit the decimal type (below 2^96).
constexpr const char* huge = "50000000000000000000000000000";

Decimal dec(const char* t) {
    return Decimal::parse(t).value();
}

// A card row with no received amount unless told otherwise, so a case spells out just what matters
// to it.
PaymentDraft row(const char* amount, PaymentMethodKind kind = PaymentMethodKind::Card,
                 std::optional<const char*> received = std::nullopt) {
    PaymentDraft d;
    d.amount = dec(amount);
    d.method_kind = kind;
    if (received) d.received_amount = dec(*received);
    return d;
}

// expect: an amount, or nullptr for the overflow text.
void expect_sum(const Sum& got, const char* want, const std::string& what) {
    // Whether there is a value is asserted before either side is read, because a sum holds an
    // amount or an error text, not both. A failed assertion leaves this helper alone, so the
    // remaining cases still run.
    if (!want) {
        ASSERT_FALSE(got.has_value()) << what;
        EXPECT_EQ(got.error(), overflow_text) << what;
        return;
    }
    ASSERT_TRUE(got.has_value()) << what << ": " << got.error();
    EXPECT_EQ(*got, dec(want)) << what;
}

// Paid adds the amounts. Received takes a cash row's received amount when it is above the row's
// amount, and the amount otherwise. Change adds up the cash rows' excess. For the mixed rows: paid
// 60 + 40 = 100, received 60 + 50 = 110, change 10. When two card amounts overflow the change is
// still 0, so it cannot be worked out as received minus paid.
TEST(PaymentDrafts, Sums) {
    using K = PaymentMethodKind;
    struct Case {
        const char* name;
        std::vector<PaymentDraft> drafts;
        const char* paid;
        const char* received;
        const char* change;
    } cases[] = {
        {"no rows", {}, "0", "0", "0"},
        {"a card row", {row("100")}, "100", "100", "0"},
        {"cash handed over with change", {row("100", K::Cash, "150")}, "100", "150", "50"},
        {"cash received below the amount counts the amount", {row("100", K::Cash, "80")}, "100", "100", "0"},
        {"cash without a received amount", {row("100", K::Cash)}, "100", "100", "0"},
        {"mixed rows", {row("60"), row("40", K::Cash, "50")}, "100", "110", "10"},
        {"amounts that overflow", {row(huge), row(huge)}, nullptr, nullptr, "0"},
        {"received that overflows on small amounts",
         {row("1", K::Cash, huge), row("1", K::Cash, huge)},
         "2",
         nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        expect_sum(paid_of(c.drafts), c.paid, std::string(c.name) + " / paid");
        expect_sum(received_of(c.drafts), c.received, std::string(c.name) + " / received");
        expect_sum(change_of(c.drafts), c.change, std::string(c.name) + " / change");
    }
}

// The result is the first sum less the second, held at zero when more was paid: 100 and 60 leave
// 40, 100 and 150 leave 0. An overflow on either side passes through as the same text. Subtracting
// a negative amount can overflow too: 5·10^28 less −5·10^28 is 10^29, above 2^96, about 7.9·10^28.
TEST(PaymentDrafts, Shortfall) {
    const Sum overflow = tl::unexpected(std::string(overflow_text));
    struct Case {
        const char* name;
        Sum a;
        Sum b;
        const char* want;
    } cases[] = {
        {"missing", dec("100"), dec("60"), "40"},
        {"covered", dec("100"), dec("100"), "0"},
        {"over", dec("100"), dec("150"), "0"},
        {"an overflowing side", dec("100"), overflow, nullptr},
        {"an overflowing total", overflow, dec("1"), nullptr},
        {"a difference that overflows", dec(huge), dec("-50000000000000000000000000000"), nullptr},
    };
    for (const auto& c : cases) expect_sum(shortfall(c.a, c.b), c.want, c.name);
}

// An amount is written with thousand groups, 1234567 as $1.234.567. Zero does not earn a line, one
// hundredth does, and an overflow does as well, so the error text is not hidden as though nothing
// were due.
TEST(PaymentDrafts, ASummaryLineShowsAnAmountOrItsOverflow) {
    const Sum overflow = tl::unexpected(std::string(overflow_text));
    EXPECT_EQ(shown(Sum(dec("1234567"))), "$1.234.567");
    EXPECT_EQ(shown(overflow), std::string(overflow_text));
    EXPECT_TRUE(worth_a_line(Sum(dec("0.01"))));
    EXPECT_FALSE(worth_a_line(Sum(dec("0"))));
    EXPECT_TRUE(worth_a_line(overflow));
}

// marked() answers with a whole new list, or with nothing when the list is already right. Adding a
// to {a} and removing a from {b} both give nothing, while removing a from {a, b} gives {b}.
// Callers have to tell "nothing" from an empty list.
TEST(PaymentDrafts, UnreadableRowsAreListedOnce) {
    const Uuid a = Uuid::parse("11111111-1111-4111-8111-111111111111").value();
    const Uuid b = Uuid::parse("22222222-2222-4222-8222-222222222222").value();
    struct Case {
        std::vector<Uuid> rows;
        Uuid id;
        bool listed;
        std::optional<std::vector<Uuid>> want;  // none: nothing to change
    } cases[] = {
        {{}, a, true, std::vector<Uuid>{a}},
        {{a}, a, true, std::nullopt},
        {{a, b}, a, false, std::vector<Uuid>{b}},
        {{b}, a, false, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(marked(cases[i].rows, cases[i].id, cases[i].listed), cases[i].want) << "case " << i;
}

// The answer has two layers: the outer one says whether the text could be read, the inner one
// whether it held an amount. Blank text is readable and holds none, whereas "abc" is not readable.
// "50.000" is a thousand group and gives 50000.
TEST(PaymentDrafts, AnOrdersReceivedAmountIsKeptAsTyped) {
    struct Case {
        const char* text;
        std::optional<const char*> want;  // none: blank
        bool reads = true;
    } cases[] = {
        {"", std::nullopt},           {"   ", std::nullopt},
        {"50.000", "50000"},          {"1,125", "1.125"},  // not rounded, unlike a sale's row
        {"abc", std::nullopt, false},
    };
    for (const auto& c : cases) {
        auto got = order_received(c.text);
        ASSERT_EQ(got.has_value(), c.reads) << c.text;
        // Unreadable text has no inner value, so the case must end before the checks below look
        // into it.
        if (!c.reads) continue;
        ASSERT_EQ(got->has_value(), c.want.has_value()) << c.text;
        if (c.want) {
            EXPECT_EQ(**got, dec(*c.want)) << c.text;
        }
    }
}

// The kind, label and received amount of a row are set from the configured method. Card removes a
// received amount. Cash keeps one above the row's amount, 150 for 100, and fills a missing one
// with the amount itself, 100. A method without a name is labelled by its code.
TEST(PaymentDrafts, AnOrdersMethodIsTakenAsConfigured) {
    using K = PaymentMethodKind;
    auto method = [](const char* code, std::optional<const char*> name) {
        quillmark_ui::domain::auth::PosPaymentMethodConfig m;
        m.pos_payment_method_id = Uuid::parse("33333333-3333-4333-8333-333333333333").value();
        m.pos_payment_method_code = code;
        if (name) m.pos_payment_method_name = *name;
        m.account_code = "130505";  // a credit account: an order's row does not ask
        return m;
    };
    struct Case {
        const char* name;
        PaymentDraft draft;
        quillmark_ui::domain::auth::PosPaymentMethodConfig m;
        K kind;
        std::optional<std::string> label;
        std::optional<const char*> received;
        std::string option;
    } cases[] = {
        {"card drops the received amount", row("100", K::Cash, "150"), method("TARJETA", "Tarjeta"), K::Card,
         "Tarjeta", std::nullopt, "Tarjeta"},
        {"cash keeps what was received", row("100", K::Card, "150"), method("EFECTIVO", std::nullopt),
         K::Cash, "EFECTIVO", "150", "EFECTIVO"},
        {"cash receives at least the amount", row("100"), method("EFECTIVO", "Caja"), K::Cash, "Caja", "100",
         "Caja"},
    };
    // Each case is copied, since order_method changes the draft it is given in place.
    for (auto c : cases) {
        order_method(c.draft, c.m);
        EXPECT_EQ(c.draft.method_kind, c.kind) << c.name;
        EXPECT_EQ(c.draft.method_label, c.label) << c.name;
        EXPECT_EQ(c.draft.received_amount.has_value(), c.received.has_value()) << c.name;
        if (c.received && c.draft.received_amount) {
            EXPECT_EQ(*c.draft.received_amount, dec(*c.received)) << c.name;
        }
        EXPECT_EQ(order_option_label(c.m), c.option) << c.name;
    }
    // With neither a name nor a code configured, the option still gets a general word to show.
    quillmark_ui::domain::auth::PosPaymentMethodConfig nameless;
    EXPECT_EQ(order_option_label(nameless), "Pago");
}

}  // namespace

}  // namespace payment_drafts_test
