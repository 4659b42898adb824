/*
 * Works out how much of a customer's credit pays a sale. JSON text becomes a balance through the
 * record templates, the two usability checks filter its items, and allocate_credit_for_sale draws
 * on those that pass. The credit total, the cash remainder and the unused credit all rest on that
 * allocation, run afresh on each call, so they agree for the same balance and sale total. No state
 * is kept between calls.
 */
#include "domain/credit_balance.hpp"

#include "core/text.hpp"

namespace quillmark_ui::domain::credit_balance {

namespace record = core::record;

namespace {

// Once the advance test fails, the variant holds a memo, so the second pointer is not null. A
// third alternative would need a branch of its own before that dereference. The reference returned
// lives no longer than the allocation.
const Decimal& allocation_amount(const SaldoFavorAllocation& allocation) {
    if (const auto* a = std::get_if<AdvanceAllocation>(&allocation)) return a->amount;
    return std::get_if<CreditMemoAllocation>(&allocation)->amount;
}

}  // namespace

core::record::ReadResult<AdvanceSummary> AdvanceSummary::from_json(std::string_view text) {
    return record::from_json<AdvanceSummary>(text);
}
core::record::ReadResult<CreditMemoSummary> CreditMemoSummary::from_json(std::string_view text) {
    return record::from_json<CreditMemoSummary>(text);
}
core::record::ReadResult<CustomerCreditBalance> CustomerCreditBalance::from_json(std::string_view text) {
    return record::from_json<CustomerCreditBalance>(text);
}

// A number made of spaces trims to empty and rules the advance out, even with money left.
// amount_available is taken as stated, not recomputed from the total and the applied amount.
bool advance_is_usable(const AdvanceSummary& advance) {
    return !advance.customer_advance_id.is_nil() && !core::text::trim(advance.display_number).empty() &&
           advance.amount_available.is_positive();
}

bool memo_is_usable(const CreditMemoSummary& memo) {
    return !memo.sales_credit_memo_id.is_nil() && !core::text::trim(memo.credit_memo_number).empty() &&
           memo.amount_available.is_positive();
}

bool has_usable_saldo_favor(const CustomerCreditBalance& balance) {
    // The stated total is a gate of its own: at 0 or less the answer is no, whatever the items
    // hold. allocate_credit_for_sale reads only the items.
    if (!balance.total_available.is_positive()) return false;
    for (const auto& a : balance.advances)
        if (advance_is_usable(a)) return true;
    for (const auto& m : balance.memos)
        if (memo_is_usable(m)) return true;
    return false;
}

std::vector<SaldoFavorAllocation> allocate_credit_for_sale(const CustomerCreditBalance& balance,
                                                           const Decimal& sale_total) {
    std::vector<SaldoFavorAllocation> out;
    if (!sale_total.is_positive()) return out;
    Decimal remaining = sale_total;
    // take: 0 < taken <= remaining, so remaining - taken can neither overflow nor go below 0.
    auto take = [&remaining](const Decimal& available) {
        // With 80 remaining, an item with 50 gives 50 and leaves 30; the next, with 100, gives 30
        // and leaves 0.
        Decimal taken = available < remaining ? available : remaining;
        remaining = *(remaining - taken);
        return taken;
    };
    for (const auto& a : balance.advances) {
        // Tested before each item, so none is recorded with 0 taken; once advances cover the sale,
        // the memo loop stops at once too.
        if (!remaining.is_positive()) break;
        // Skips rather than stops, so later items still count; it also guarantees that the amount
        // taken is above 0.
        if (!advance_is_usable(a)) continue;
        Decimal taken = take(a.amount_available);
        // Holds a copy of the advance, so the result can outlive the balance.
        out.push_back(AdvanceAllocation{a, taken});
    }
    for (const auto& m : balance.memos) {
        if (!remaining.is_positive()) break;
        if (!memo_is_usable(m)) continue;
        Decimal taken = take(m.amount_available);
        out.push_back(CreditMemoAllocation{m, taken});
    }
    return out;
}

Decimal total_credit_to_apply(const CustomerCreditBalance& balance, const Decimal& sale_total) {
    Decimal sum(0);
    // The amounts add up to at most the sale total, so the sum always fits.
    for (const auto& allocation : allocate_credit_for_sale(balance, sale_total))
        sum = *(sum + allocation_amount(allocation));
    return sum;
}

// A sale of 100 with 30 of usable credit leaves 70 in cash; with 150 of credit only 100 is applied
// and 0 is left.
Decimal cash_remainder_after_credit(const CustomerCreditBalance& balance, const Decimal& sale_total) {
    auto diff = sale_total - total_credit_to_apply(balance, sale_total);
    // The credit applied is 0 for a total of 0 or less, so the difference always fits.
    if (!diff || diff->is_negative()) return Decimal(0);
    return *diff;
}

// A stated total of 150 and a sale of 100 fully covered by the items leave 50. If the items pay 30
// against a stated 20, the -10 becomes 0.
Decimal unused_credit_after_sale(const CustomerCreditBalance& balance, const Decimal& sale_total) {
    auto diff = balance.total_available - total_credit_to_apply(balance, sale_total);
    // Only a hugely negative stated total can overflow here, and that would clamp to 0 anyway.
    if (!diff || diff->is_negative()) return Decimal(0);
    return *diff;
}

}  // namespace quillmark_ui::domain::credit_balance
