// The cash dialog's rules on values: which methods are payment sources, how a source is
// labelled and found, and that a sum past the decimal's range is refused, never shrunk.
#include "ui/components/pos/cash_movement_rules.hpp"

#include <gtest/gtest.h>

#include "cash_fixture.hpp"
#include "ui/pages/cash_page_parts.hpp"

namespace cash_movement_rules_test {

using namespace cash_test;
using namespace quillmark_ui::ui::components::pos::cash_movement_rules;
using quillmark_ui::domain::receipt::PosReceipt;
namespace pages = quillmark_ui::ui::pages::cash_page_parts;

// The largest 96-bit unsigned integer, 2^96 - 1. Adding even 1 to it leaves the decimal's range,
// which is what the overflow tests below use.
const char* const max_decimal = "79228162514264337593543950335";

// Ids are the same for every method built here, so the results below can differ only by the texts
// and flags a test sets. An absent text and an empty one are kept apart, because both occur in the
// cases.
PosPaymentMethodConfig method(std::optional<std::string> name, std::optional<std::string> code,
                              std::optional<std::string> account_name,
                              std::optional<std::string> account_code) {
    PosPaymentMethodConfig m;
    m.pos_payment_method_id = cash_method;
    m.pos_payment_method_name = std::move(name);
    m.pos_payment_method_code = std::move(code);
    m.account_id = cash_account;
    m.account_name = std::move(account_name);
    m.account_code = std::move(account_code);
    return m;
}

// The first part falls back from the method's name to its code and then to "Forma de pago". The
// second part is the account's name; the account's code stands in for it only when with_code is
// set. An empty account text counts as absent, so the last case ends without a dash.
TEST(CashMovementRules, ASourceIsLabelledByItsNameThenItsAccount) {
    struct Case {
        PosPaymentMethodConfig method;
        bool with_code;
        const char* expected;
    } cases[] = {
        {method("Efectivo", "EF", "Caja general", "110505"), false, "Efectivo — Caja general"},
        {method(std::nullopt, "EF", "Caja general", "110505"), false, "EF — Caja general"},
        {method(std::nullopt, std::nullopt, std::nullopt, "110505"), false, "Forma de pago"},
        {method(std::nullopt, std::nullopt, std::nullopt, "110505"), true, "Forma de pago — 110505"},
        {method("Nequi", std::nullopt, "", "111005"), true, "Nequi — 111005"},
        {method("Nequi", std::nullopt, "", ""), true, "Nequi"},
    };
    for (const auto& c : cases) EXPECT_EQ(source_label(c.method, c.with_code), c.expected) << c.expected;
}

// The query is trimmed and an empty one keeps every source. "1110" shows that the search runs over
// the label as displayed: without codes the second source reads "Transferencia" and does not
// match, with codes it reads "Transferencia — 111005" and does.
TEST(CashMovementRules, ASourceIsFoundByAnyPartOfItsLabelIgnoringCase) {
    const std::vector<PosPaymentMethodConfig> sources{
        method("Efectivo", std::nullopt, "Caja", "110505"),
        method("Transferencia", std::nullopt, std::nullopt, "111005")};
    struct Case {
        const char* query;
        bool with_code;
        std::size_t found;
    } cases[] = {
        {"", false, 2}, {"  caja ", false, 1}, {"TRANSF", false, 1}, {"1110", false, 0}, {"1110", true, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(filter_sources(sources, c.query, c.with_code).size(), c.found) << c.query;
}

TEST(CashMovementRules, OnlyEnabledCashOrBankMethodsWithAnAccountAreSources) {
    auto signed_in = cashier();
    auto base = method("Efectivo", std::nullopt, std::nullopt, "110505");
    // Each copy differs from the accepted base in one respect, so a wrong result points at a
    // single condition.
    auto sale_only = base, disabled = base, flagged = base, unbooked = base;
    sale_only.account_code = "4135";
    disabled.is_enabled = false;
    // Has the same account code as sale_only, which is refused, but the explicit flag is enough to
    // make it a source.
    flagged.account_code = "4135";
    flagged.account_is_cash_or_bank = true;
    unbooked.account_id = std::nullopt;
    signed_in.allowed_payment_methods = {base, sale_only, disabled, flagged, unbooked};
    auto sources = payment_sources(signed_in);
    // Two remain, base and flagged, in the order they were listed. The size is asserted because
    // the next lines index into the result.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].account_code, "110505");
    EXPECT_TRUE(sources[1].account_is_cash_or_bank);
    // With no cashier there are no sources, rather than an error.
    EXPECT_TRUE(payment_sources(std::nullopt).empty());
}

// A refund's limit (the credit plus the corrected refund) past the range is the form's error.
TEST(CashMovementRules, ARefundLimitPastTheRangeIsRefused) {
    // Everything else in the draft is filled in validly, so the check gets as far as adding up the
    // limit and fails there and not on a missing field.
    OutflowDraft draft;
    draft.amount = "15.000";
    draft.date = "2025-03-06";
    draft.methods = cashier().allowed_payment_methods;
    draft.method_id = cash_method;
    draft.warehouse_id = store_one;
    draft.party = quillmark_ui::domain::expense::PosSupplier{};
    draft.party->id = uuid("c1000000-0000-4000-8000-000000000009");
    draft.party->partner_type = 0;  // a customer
    draft.mode = OutflowMode::Refund;
    draft.credit = CustomerCreditBalance{};
    // The limit adds this credit to the corrected refund's amount. Both are the maximum, so the
    // sum overflows even though the requested 15000 is far below either one.
    draft.credit->total_available = dec(max_decimal);
    draft.corrected_refund = CustomerCreditRefund{};
    draft.corrected_refund->amount_paid = dec(max_decimal);
    auto checked = check_outflow(draft);
    // Must stop the test on success, because error() may be read only when the check failed.
    ASSERT_FALSE(checked);
    EXPECT_NE(checked.error().find("Overflow"), std::string::npos) << checked.error();
}

// A page's total counts the records not voided; past the range it says so.
TEST(CashMovementRules, APageTotalSkipsVoidedRecordsAndTellsAnOverflow) {
    auto receipt = [](const char* amount, std::int32_t status) {
        PosReceipt r;
        r.amount = dec(amount);
        r.status = status;
        return r;
    };
    // active_total takes the records and a function that reads the amount from one of them, so it
    // does not depend on the record being a receipt.
    auto amount = [](const PosReceipt& r) { return r.amount; };
    // 1000 + 250 = 1250; the 500 in between is left out because its status is voided.
    auto total = pages::active_total(
        std::vector{receipt("1000", 1), receipt("500", pages::voided), receipt("250", 1)}, amount);
    ASSERT_TRUE(total);
    EXPECT_EQ(*total, dec("1250"));
    auto overflow = pages::active_total(std::vector{receipt(max_decimal, 1), receipt("1", 1)}, amount);
    ASSERT_FALSE(overflow);
    // The text shown for a failed total is the error message itself, so the user sees why there is
    // no sum.
    EXPECT_EQ(pages::total_text(overflow), overflow.error());
    EXPECT_NE(overflow.error().find("Overflow"), std::string::npos);
}

}  // namespace cash_movement_rules_test
