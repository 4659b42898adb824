// The sums over payment drafts: paid, received, change and what is missing, each checked;
// a sum past what an amount holds is the overflow text, never a partial sum.
#include "ui/components/pos/payment_drafts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace payment_drafts_test {

namespace {

using namespace quillmark_ui::ui::components::pos::payment_drafts;
using quillmark_ui::domain::payment::PaymentMethodKind;

// Far above any till, yet two of them do not fit the decimal type (below 2^96).
constexpr const char* huge = "50000000000000000000000000000";

Decimal dec(const char* t) {
    return Decimal::parse(t).value();
}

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
    if (!want) {
        ASSERT_FALSE(got.has_value()) << what;
        EXPECT_EQ(got.error(), overflow_text) << what;
        return;
    }
    ASSERT_TRUE(got.has_value()) << what << ": " << got.error();
    EXPECT_EQ(*got, dec(want)) << what;
}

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

TEST(PaymentDrafts, ShownWritesTheAmountOrTheError) {
    EXPECT_EQ(shown(Sum(dec("1234567"))), "$1.234.567");
    EXPECT_EQ(shown(Sum(tl::unexpected(std::string(overflow_text)))), std::string(overflow_text));
}

}  // namespace

}  // namespace payment_drafts_test
